-- English texts (country_id 2) of the name tables. names-ja.sql holds the
-- same rows in Japanese (country_id 1); both masters carry both languages.

INSERT INTO "alarmname" VALUES
  (1, 2, 'Parameter breakdown'), (2, 2, 'Main circuit detector error'), (3, 2, 'Parameter setting error'),
  (4, 2, 'Overcurrent'), (5, 2, 'Regeneration error'), (6, 2, 'Regenerative overload'), (7, 2, 'Overvoltage'),
  (8, 2, 'Undervoltage'), (9, 2, 'Overspeed'), (10, 2, 'Overload: instantaneous maximum load'),
  (11, 2, 'Overload: continuous maximum load'), (12, 2, 'Encoder backup error'),
  (13, 2, 'Encoder battery error'), (14, 2, 'Servo overrun'), (15, 2, 'Encoder communications error'),
  (16, 2, 'Position error overflow'), (17, 2, 'Power line open phase'), (18, 2, 'Normal'),
  (19, 2, 'Option unit detection error'), (20, 2, 'Fully-closed encoder error'), (21, 2, 'Heat sink overheated'),
  (22, 2, 'Position error pulse overflow'), (23, 2, 'Fully-closed encoder communications error');

INSERT INTO "moncategory" VALUES
  (1, 2, 'Motor and references'), (2, 2, 'Input signals'), (3, 2, 'Output signals'), (4, 2, 'Load');

INSERT INTO "monname" VALUES
  (1, 2, 'Motor speed'), (2, 2, 'Speed reference'), (3, 2, 'Internal torque reference'),
  (4, 2, 'Rotation angle'), (5, 2, 'Position error'), (6, 2, 'Reference pulse counter'),
  (7, 2, 'Feedback pulse counter'), (8, 2, 'Accumulated load rate'), (9, 2, 'Regenerative load rate'),
  (10, 2, 'DB resistor power consumption'), (11, 2, 'Reference pulse speed'),
  (12, 2, 'Fully-closed feedback pulse counter'), (13, 2, 'Effective torque'),
  (14, 2, 'Fully-closed feedback speed'),
  (20, 2, 'SI0'), (21, 2, 'SI1'), (22, 2, 'SI2'), (23, 2, 'SI3'), (24, 2, 'SI4'), (25, 2, 'SI5'), (26, 2, 'SI6'),
  (30, 2, 'ALM'), (31, 2, 'SO1'), (32, 2, 'SO2'), (33, 2, 'SO3');

INSERT INTO "monbit" VALUES
  (1, 2, 'ON (L level)'), (2, 2, 'OFF (H level)'), (3, 2, 'ON (output active)'), (4, 2, 'OFF');

INSERT INTO "unit" VALUES (4, 2, 'ref. unit', 1.0, 'reference unit');

INSERT INTO "sfuncname" VALUES
  (1, 2, 'Alarm traceback display'), (2, 2, 'JOG operation'), (3, 2, 'Origin search'),
  (4, 2, 'Parameter initialization'), (5, 2, 'Alarm traceback clear'),
  (6, 2, 'Analog reference automatic offset'), (7, 2, 'Speed reference manual offset'),
  (8, 2, 'Torque reference manual offset'), (9, 2, 'Analog monitor zero adjustment'),
  (10, 2, 'Analog monitor gain adjustment'), (11, 2, 'Current detection automatic offset'),
  (12, 2, 'Current detection manual offset'), (13, 2, 'Mechanical analysis'), (14, 2, 'Absolute encoder reset'),
  (15, 2, 'Online inertia store'), (16, 2, 'Inertia identification'), (17, 2, 'NCT tuning'),
  (18, 2, 'Data trace'), (19, 2, 'Gain tuning'), (20, 2, 'Write protection'), (21, 2, 'Vibration detection'),
  (22, 2, 'Product reservation'), (23, 2, 'Fully-closed setup'), (24, 2, 'Fully-closed origin search');

INSERT INTO "paracategory" VALUES
  (1, 2, 'Function selection'), (2, 2, 'Gain'), (3, 2, 'Position'), (4, 2, 'Speed'), (5, 2, 'Torque'),
  (6, 2, 'Sequence'), (7, 2, 'NCT'), (8, 2, 'Option');

INSERT INTO "paraname" VALUES
  (0x000, 2, 'Basic function select switch 0'), (0x001, 2, 'Application function select switch 1'),
  (0x002, 2, 'Application function select switch 2'), (0x003, 2, 'Analog monitor selection'),
  (0x00B, 2, 'Power input selection'), (0x100, 2, 'Speed loop gain'),
  (0x101, 2, 'Speed loop integral time constant'), (0x102, 2, 'Position loop gain'),
  (0x103, 2, 'Moment of inertia ratio'), (0x110, 2, 'Online autotuning switch'),
  (0x111, 2, 'Speed feedback compensation'), (0x112, 2, 'Feed-forward'),
  (0x119, 2, 'Model following control gain'), (0x170, 2, 'Tuning-less function'),
  (0x22A, 2, 'Fully-closed control selection'), (0x22B, 2, 'Fully-closed encoder pulse ratio'),
  (0x300, 2, 'Speed reference input gain'), (0x304, 2, 'JOG speed'), (0x305, 2, 'Soft start acceleration time'),
  (0x324, 2, 'Inertia calculation start level'), (0x401, 2, 'Torque reference filter time constant'),
  (0x402, 2, 'Forward torque limit'), (0x403, 2, 'Reverse torque limit'),
  (0x50A, 2, 'Input signal selection 1'), (0x50B, 2, 'Input signal selection 2'),
  (0x50E, 2, 'Output signal selection 1'), (0x50F, 2, 'Output signal selection 2'),
  (0x510, 2, 'Output signal selection 3'), (0x512, 2, 'Output signal reversal'),
  (0x580, 2, 'Zero clamp level'), (0x600, 2, 'Regenerative resistor capacity');
WITH n(id) AS (VALUES
  (0x802), (0x803), (0x804), (0x805), (0x806), (0x808), (0x809), (0x80A), (0x80B), (0x80C), (0x80D),
  (0x80E), (0x80F), (0x810), (0x811), (0x812), (0x813), (0x814), (0x816), (0x818), (0x819))
INSERT INTO "paraname" SELECT id, 2, printf('NCT parameter %03X', id) FROM n;

-- Digit texts of the nibble-coded parameters: use_digit is the number of
-- digits the parameter uses, use_bit the number of values of the digit.
INSERT INTO "nibble" ("nibble_data_id", "country_id", "digit", "use_digit", "nibble_str", "nibble_initial",
                      "use_bit", "bit_contents_0", "bit_contents_1", "bit_contents_2", "bit_contents_3") VALUES
  (1, 2, 0, 3, 'Direction selection', 0, 2, 'Forward rotation is CCW', 'Forward rotation is CW', NULL, NULL),
  (1, 2, 1, 3, 'Control method selection', 0, 4, 'Speed control', 'Position control', 'Torque control',
   'Internal set speed control'),
  (2, 2, 0, 4, 'Servo OFF and alarm stop mode', 0, 3, 'Stop by dynamic brake',
   'Stop by dynamic brake, then release it', 'Coast to a stop', NULL),
  (2, 2, 1, 4, 'Overtravel stop mode', 0, 3, 'As at servo OFF', 'Zero-speed stop, then servo lock',
   'Zero-speed stop, then coast', NULL),
  (2, 2, 2, 4, 'AC/DC power input', 0, 2, 'AC power input', 'DC power input', NULL, NULL),
  (2, 2, 3, 4, 'Warning code output', 0, 2, 'Alarm codes only', 'Alarm and warning codes', NULL, NULL),
  (3, 2, 0, 3, 'Speed control option', 0, 3, 'None', 'Torque limit by T-REF', 'Torque feed-forward by T-REF',
   NULL),
  (3, 2, 1, 3, 'Torque control option', 0, 2, 'None', 'Speed limit by V-REF', NULL, NULL),
  (3, 2, 2, 3, 'Absolute encoder usage', 0, 2, 'Used as an absolute encoder', 'Used as an incremental encoder',
   NULL, NULL),
  (5, 2, 0, 3, 'Online autotuning', 0, 3, 'Tune at the start only', 'Tune always', 'No autotuning', NULL),
  (5, 2, 1, 3, 'Speed feedback compensation', 1, 2, 'Enabled', 'Disabled', NULL, NULL),
  (5, 2, 2, 3, 'Friction compensation', 0, 3, 'None', 'Small', 'Large', NULL),
  (6, 2, 0, 4, 'Input signal allocation mode', 0, 2, 'Fixed allocation', 'User-defined allocation', NULL, NULL),
  (11, 2, 0, 3, 'SO1 output reversal', 0, 2, 'Not reversed', 'Reversed', NULL, NULL),
  (11, 2, 1, 3, 'SO2 output reversal', 0, 2, 'Not reversed', 'Reversed', NULL, NULL),
  (11, 2, 2, 3, 'SO3 output reversal', 0, 2, 'Not reversed', 'Reversed', NULL, NULL),
  (12, 2, 0, 2, 'Fully-closed control', 0, 2, 'Disabled', 'Enabled', NULL, NULL),
  (12, 2, 1, 2, 'Fully-closed encoder direction', 0, 2, 'Same as the motor', 'Opposite to the motor', NULL,
   NULL);

-- The analog monitor signals of Pn003.
WITH d(digit, name) AS (VALUES (0, 'Analog monitor 1 signal'), (1, 'Analog monitor 2 signal'))
INSERT INTO "nibble" ("nibble_data_id", "country_id", "digit", "use_digit", "nibble_str", "nibble_initial",
                      "use_bit", "bit_contents_0", "bit_contents_1", "bit_contents_2", "bit_contents_3",
                      "bit_contents_4", "bit_contents_5", "bit_contents_6", "bit_contents_7")
SELECT 4, 2, digit, 2, name, 2 - 2 * digit, 8, 'Motor speed : 1V/1000r/min', 'Speed reference : 1V/1000r/min',
       'Torque reference : 1V/100%', 'Position error : 0.05V/1 reference unit',
       'Position error : 0.05V/100 reference unit', 'Reference pulse frequency : 1V/1000r/min',
       'Motor speed x 4 : 1V/250r/min', 'Motor speed x 8 : 1V/125r/min' FROM d;

-- The terminal of each input signal (Pn50A, Pn50B) and output signal
-- (Pn50E, Pn50F, Pn510).
WITH d(id, digit, used, signal, initial) AS (VALUES
  (6, 1, 4, '/S-ON', 0), (6, 2, 4, '/P-CON', 1), (6, 3, 4, 'P-OT', 2),
  (7, 0, 4, 'N-OT', 3), (7, 1, 4, '/ALRST', 4), (7, 2, 4, '/P-CL', 5), (7, 3, 4, '/N-CL', 6))
INSERT INTO "nibble" ("nibble_data_id", "country_id", "digit", "use_digit", "nibble_str", "nibble_initial",
                      "use_bit", "bit_contents_0", "bit_contents_1", "bit_contents_2", "bit_contents_3",
                      "bit_contents_4", "bit_contents_5", "bit_contents_6", "bit_contents_7", "bit_contents_8")
SELECT id, 2, digit, used, signal || ' signal terminal', initial, 9, 'SI0 input terminal', 'SI1 input terminal',
       'SI2 input terminal', 'SI3 input terminal', 'SI4 input terminal', 'SI5 input terminal',
       'SI6 input terminal', 'Always active', 'Always inactive' FROM d;
WITH d(id, digit, used, signal, initial) AS (VALUES
  (8, 0, 4, '/COIN', 1), (8, 1, 4, '/V-CMP', 1), (8, 2, 4, '/TGON', 2), (8, 3, 4, '/S-RDY', 3),
  (9, 0, 4, '/CLT', 0), (9, 1, 4, 'VLT', 0), (9, 2, 4, '/BK', 0), (9, 3, 4, '/WARN', 0),
  (10, 0, 2, '/NEAR', 0), (10, 1, 2, '/C-PHASE', 0))
INSERT INTO "nibble" ("nibble_data_id", "country_id", "digit", "use_digit", "nibble_str", "nibble_initial",
                      "use_bit", "bit_contents_0", "bit_contents_1", "bit_contents_2", "bit_contents_3")
SELECT id, 2, digit, used, signal || ' signal terminal', initial, 4, 'Not used', 'SO1 output terminal',
       'SO2 output terminal', 'SO3 output terminal' FROM d;

INSERT INTO "decdata" VALUES
  (1, 2, 0, 'Three-phase power input'), (1, 2, 1, 'Single-phase power input'),
  (2, 2, 0, 'Disabled'), (2, 2, 1, 'Enabled');
