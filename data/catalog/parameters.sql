-- Drive parameters, as of drive version 2.91.
--
-- Parameter PnXXX is drive register 0XXX and holds 16 bits: a decimal value
-- lies within 0 to 65535, and a quantity of 32 bits takes two parameters
-- (low word, high word). Hexadecimal parameters are switches of one
-- hexadecimal digit each, digit 0 being the rightmost; their values are
-- written here as hexadecimal numbers and shown as such by the program.
-- Descriptions name the digits; units are "rotary / linear" where they differ.
--
-- Columns, in the order of every INSERT below: ID, NeedRestart, DefaultsValue,
-- Min, Max, Units, Description, HexNumber, Group, AutoTuning, NeedPassword.
-- AutoTuning marks the parameters that autotuning writes; NeedPassword the
-- parameters the drive protects until it is unlocked.

INSERT INTO "Parameters Group" ("Name") VALUES
  ('Basic Functions'),
  ('Motor and Encoder'),
  ('Gains'),
  ('Tuning'),
  ('Position Control'),
  ('Speed Control'),
  ('Torque Control'),
  ('Sequence'),
  ('Input Signals'),
  ('Output Signals'),
  ('Motion Profile'),
  ('User Units'),
  ('Homing'),
  ('Communication');

-- Basic functions.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn000', TRUE,  0x00D0, 0x0000, 0x0FD1, '', 'Function selection basic switches. Digit 0 direction: 0 forward, 1 reverse. Digit 1 control method: 0 speed (analog), 1 option board, 2 torque (analog), C position (pulse train), D programming. Digit 2 axis address 0 to F.', TRUE, 'Basic Functions', FALSE, FALSE),
  ('Pn001', TRUE,  0x0000, 0x0000, 0x1022, '', 'Application switches 1. Digit 0 stop at servo off or alarm: 0 dynamic brake, 1 dynamic brake then coast, 2 coast. Digit 1 stop at overtravel: 0 as digit 0, 1 decelerate and hold, 2 decelerate and coast. Digit 3 warning codes: 0 off, 1 on.', TRUE, 'Basic Functions', FALSE, FALSE),
  ('Pn002', TRUE,  0x0000, 0x0000, 0x0111, '', 'Application switches 2. Digit 0 torque limit by analog input: 0 off, 1 on. Digit 1 speed limit by analog input in torque control: 0 off, 1 on. Digit 2 absolute encoder: 0 used as absolute, 1 used as incremental.', TRUE, 'Basic Functions', FALSE, FALSE),
  ('Pn003', FALSE, 0x0002, 0x0000, 0x0077, '', 'Analog monitor selection. Digit 0 monitor 1, digit 1 monitor 2: 0 motor speed, 1 speed reference, 2 torque reference, 3 position error, 4 position error x 0.01, 5 reference pulse speed, 6 motor speed x 4, 7 motor speed x 8.', TRUE, 'Basic Functions', FALSE, FALSE),
  ('Pn008', TRUE,  0x0000, 0x0000, 0x0011, '', 'Application switches 8. Digit 0 low encoder battery: 0 alarm A.83, 1 warning A.93. Digit 1 undervoltage warning: 0 off, 1 on.', TRUE, 'Basic Functions', FALSE, FALSE),
  ('Pn00B', TRUE,  0x0000, 0x0000, 0x0001, '', 'Application switches B. Digit 0 parameters shown on the drive panel: 0 set-up parameters only, 1 all parameters.', TRUE, 'Basic Functions', FALSE, FALSE);

-- Motor and encoder: written by the motor definition file of the set-up wizard.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn080', TRUE,  0x0000, 0x0000, 0x0011, '', 'Linear motor switches. Digit 0 commutation: 0 with hall sensors, 1 without sensors. Digit 1 phase order: 0 U,V,W, 1 U,W,V.', TRUE, 'Motor and Encoder', FALSE, TRUE),
  ('Pn190', TRUE,  0x0002, 0x0000, 0x3303, '', 'Motor and encoder type. Digit 0 motor: 2 rotary, 3 linear. Digit 2 encoder: 0 serial encoder, 1 A quad B with software commutation, 2 A quad B with U,V,W sensors, 3 A quad B with /U,/V,/W sensors.', TRUE, 'Motor and Encoder', FALSE, TRUE),
  ('Pn191', TRUE,  0x0000, 0x0000, 0x1002, '', 'Commutation and option switches. Digit 0 commutation sensors: 0 none, 1 present, 2 taken from the encoder. Digit 3 I/O option board: 0 disabled, 1 enabled.', TRUE, 'Motor and Encoder', FALSE, TRUE),
  ('Pn192', TRUE,  2768,   0,      9999,   'x4 counts/rev', 'Encoder resolution of a rotary motor in units of 4 counts, last four decimal digits; Pn193 holds the rest. 131072 counts/rev: Pn192 2768, Pn193 3.', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('Pn193', TRUE,  3,      0,      419,    'x40000 counts/rev', 'Encoder resolution of a rotary motor in units of 40000 counts (see Pn192).', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('Pn199', TRUE,  256,    0,      256,    'counts/pitch', 'Encoder counts per linear scale pitch (linear motors).', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('Pn205', TRUE,  65535,  0,      65535,  'rev', 'Multi-turn limit of the absolute encoder: the turn count runs from 0 to this value. After a change the drive shows A.CC until it is reset in the Alarms dialog.', FALSE, 'Motor and Encoder', FALSE, FALSE),
  ('Pn280', TRUE,  20,     1,      65535,  'µm', 'Linear scale pitch (linear motors with a serial encoder).', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnEA0', TRUE,  0x0000, 0x0000, 0x00FF, '', 'Linear motor thrust switches. Digit 1: 0 fixed thrust constant, 1 thrust constant from the motor data (linear motors).', TRUE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF03', TRUE,  0x5014, 0x0000, 0xFFFF, '', 'Serial encoder type code: 5014 rotary, 4408 linear.', TRUE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF05', TRUE,  0x321E, 0x0000, 0xFFFF, '', 'Motor speeds. High byte maximum speed, low byte rated speed, each in 100 rpm (rotary) or 0.1 m/s (linear).', TRUE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF06', TRUE,  0x080A, 0x0000, 0xFF0F, '', 'Poles and over speed. High byte number of poles (2 for linear motors), low byte over speed detect level in percent of the maximum speed (1 to 15).', TRUE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF07', TRUE,  127,    0,      65535,  '0.01 Nm / N', 'Rated torque (rotary) or rated force (linear).', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF08', TRUE,  300,    0,      1000,   '%', 'Peak torque or peak force in percent of the rated value.', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF09', TRUE,  36,     0,      65535,  '0.1 A', 'Rated current as a peak value (rated rms current x 1.414).', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF0A', TRUE,  110,    0,      65535,  '0.1 A', 'Peak current (peak value).', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF0B', TRUE,  98,     0,      65535,  '0.1 mV/rpm / 0.1 V/(m/s)', 'Back EMF constant of one phase (line-to-line value / 1.732), rms.', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF0C', TRUE,  67,     0,      65535,  '0.01 kg cm² / 0.01 kg', 'Motor inertia (rotary) or moving mass without load (linear).', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF0D', TRUE,  1250,   0,      65535,  'mΩ', 'Winding resistance of one phase (line-to-line value / 2).', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF0E', TRUE,  500,    0,      65535,  '0.01 mH', 'Winding inductance of one phase (line-to-line value / 2).', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF0F', TRUE,  115,    0,      300,    '%', 'Overload detection base torque: a continuous load below it never raises A.72.', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF10', TRUE,  200,    0,      500,    '%', 'Overload detection medium torque.', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF11', TRUE,  1,      0,      100,    '10 s', 'Overload detection time at the medium torque.', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF12', TRUE,  250,    0,      800,    '%', 'Overload detection high torque.', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF13', TRUE,  3,      0,      100,    's', 'Overload detection time at the high torque.', FALSE, 'Motor and Encoder', FALSE, TRUE),
  ('PnF15', TRUE,  0,      0,      65535,  '0.1 mm', 'Magnetic pitch, north to south (linear motors).', FALSE, 'Motor and Encoder', FALSE, TRUE);

-- Gains of the speed, position and torque control modes, set by the gain
-- tuning of the mechanical analysis.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn100', FALSE, 40,     1,      2000,   'Hz', 'Speed loop gain.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn101', FALSE, 2000,   15,     51200,  '0.01 ms', 'Speed loop integral time constant.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn102', FALSE, 40,     1,      2000,   '1/s', 'Position loop gain.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn103', FALSE, 0,      0,      10000,  '%', 'Moment of inertia ratio (J): load inertia in percent of the motor inertia. Read and written by autotuning.', FALSE, 'Gains', TRUE, FALSE),
  ('Pn104', FALSE, 40,     1,      2000,   'Hz', 'Second speed loop gain, used while the mode switch is on.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn105', FALSE, 2000,   15,     51200,  '0.01 ms', 'Second speed loop integral time constant.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn106', FALSE, 40,     1,      2000,   '1/s', 'Second position loop gain.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn109', FALSE, 0,      0,      100,    '%', 'Feed-forward gain.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn10A', FALSE, 0,      0,      6400,   '0.01 ms', 'Feed-forward filter time constant.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn10B', FALSE, 0x0000, 0x0000, 0x0014, '', 'Gain switches. Digit 0 mode switch: 0 torque reference (Pn10C), 1 speed reference (Pn10D), 2 acceleration (Pn10E), 3 position error (Pn10F), 4 off. Digit 1 speed loop: 0 PI, 1 I-P.', TRUE, 'Gains', FALSE, FALSE),
  ('Pn10C', FALSE, 200,    0,      800,    '%', 'Mode switch level: torque reference.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn10D', FALSE, 0,      0,      10000,  'rpm / mm/s', 'Mode switch level: speed reference.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn10E', FALSE, 0,      0,      30000,  '10 rpm/s / 10 mm/s²', 'Mode switch level: acceleration.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn10F', FALSE, 0,      0,      10000,  'reference unit', 'Mode switch level: position error.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn111', FALSE, 100,    1,      500,    '%', 'Speed feedback compensation.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn112', FALSE, 0,      0,      6400,   '0.01 ms', 'Speed feedback compensation filter time constant.', FALSE, 'Gains', FALSE, FALSE),
  ('Pn119', FALSE, 50,     10,     400,    '', 'One-parameter tuning level x 10: the level the gain tuning set last (50 is level 5).', FALSE, 'Gains', FALSE, FALSE);

-- Tuning of the programming mode: the values autotuning computes or finds.
-- The short names in brackets head the autotuning window.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn1A0', FALSE, 60,     0,      100,    '%', 'Speed feed-forward gain (Kvff): share of the profile speed fed straight into the speed loop.', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1A2', FALSE, 40,     0,      2500,   '0.01 ms', 'Speed feedback filter time constant (Tfb).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1A4', FALSE, 100,    0,      2500,   '0.01 ms', 'Torque reference filter time constant (Tf): smooths the torque reference against resonances above the speed loop bandwidth.', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1A5', FALSE, 0,      0,      2500,   '0.01 ms', 'Second torque reference filter time constant (Tf2); 0 switches the filter off.', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1A7', FALSE, 4385,   0,      10000,  '0.01 %', 'Speed integral limit (Ilim): largest torque the integral part may command, in 0.01 % of the peak torque.', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1A9', FALSE, 30,     1,      500,    '1/s', 'Position loop gain (Kp).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1AA', FALSE, 30,     0,      500,    'Hz', 'Speed loop integral gain (Ki), used above the integral switching speed Pn1AE.', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1AB', FALSE, 8,      0,      500,    'Hz', 'Speed loop integral gain at standstill (Ki0), used below the integral switching speed Pn1AE.', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1AC', FALSE, 40,     1,      2000,   'Hz', 'Speed loop gain (Kv).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1AD', FALSE, 0,      0,      500,    'Hz', 'Position loop integral gain (Kpi); 0 switches it off.', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1AE', FALSE, 300,    0,      10000,  'rpm / mm/s', 'Integral switching speed (Vsw).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1AF', FALSE, 0,      0,      1000,   '0.1 %', 'Friction compensation (Fc) in 0.1 % of the rated torque.', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1B5', FALSE, 160,    0,      1000,   '%', 'Disturbance observer gain (Kdo).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1BB', FALSE, 2000,   50,     5000,   'Hz', 'Notch filter 1 frequency (Fn1).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1BC', FALSE, 0,      0,      1000,   '0.1 %', 'Notch filter 1 depth (Dn1): gain left at the notch frequency; 0 is a full notch.', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1BD', FALSE, 2000,   50,     5000,   'Hz', 'Notch filter 2 frequency (Fn2).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1BE', FALSE, 3,      1,      10,     '', 'Notch filter 1 width (Qn1).', FALSE, 'Tuning', FALSE, FALSE),
  ('Pn1BF', FALSE, 0x0000, 0x0000, 0x0003, '', 'Notch filter switches (Nsw). Digit 0: 0 off, 1 notch filter 1, 2 notch filter 2, 3 both.', TRUE, 'Tuning', TRUE, FALSE),
  ('Pn1C0', FALSE, 0,      0,      1000,   '0.1 %', 'Notch filter 2 depth (Dn2).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn1C1', FALSE, 3,      1,      10,     '', 'Notch filter 2 width (Qn2).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn2C9', FALSE, 25,     1,      100,    '%', 'Autotuning movement speed (Vat) in percent of the rated speed.', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn2CA', FALSE, 200,    50,     10000,  'ms', 'Autotuning acceleration time (Tat).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn2CB', FALSE, 300,    50,     30000,  '0.01 rev / 0.1 mm', 'Autotuning movement distance (Dat).', FALSE, 'Tuning', TRUE, FALSE),
  ('Pn2D4', FALSE, 1,      0,      1,      '', 'Oscillation cancelling algorithm (OCA): 1 on, 0 off. Rotary motors only.', FALSE, 'Tuning', TRUE, FALSE);

-- Position control.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn200', TRUE,  0x0000, 0x0000, 0x0039, '', 'Position reference form switches. Digit 0 pulse form: 0 sign + pulse, 1 forward + reverse pulse, 2 A/B x1, 3 A/B x2, 4 A/B x4; 5 to 9 the same with negative logic. Digit 1 clear signal: 0 high, 1 rising edge, 2 low, 3 falling edge.', TRUE, 'Position Control', FALSE, FALSE),
  ('Pn201', TRUE,  16384,  0,      65535,  'pulse/rev', 'PG divider (rotary). Serial encoder: output pulses per revolution, 16 to 16384. A quad B encoder: output pulses per 65536 input pulses, 0 for 1:1.', FALSE, 'Position Control', FALSE, FALSE),
  ('Pn202', TRUE,  4,      1,      65535,  '', 'Electronic gear ratio numerator: encoder counts per Pn203 reference pulses. The ratio Pn202/Pn203 must lie within 0.01 to 100.', FALSE, 'Position Control', FALSE, FALSE),
  ('Pn203', TRUE,  1,      1,      65535,  '', 'Electronic gear ratio denominator (see Pn202).', FALSE, 'Position Control', FALSE, FALSE),
  ('Pn204', FALSE, 0,      0,      6400,   '0.01 ms', 'Position reference acceleration and deceleration time constant.', FALSE, 'Position Control', FALSE, FALSE),
  ('Pn207', TRUE,  0x0000, 0x0000, 0x0011, '', 'Position control switches. Digit 0 reference filter: 0 acceleration/deceleration (Pn204), 1 moving average (Pn208). Digit 1 /COIN: 0 position error within Pn500, 1 also the reference finished.', TRUE, 'Position Control', FALSE, FALSE),
  ('Pn208', TRUE,  0,      0,      6400,   '0.01 ms', 'Position reference moving average time.', FALSE, 'Position Control', FALSE, FALSE),
  ('Pn216', FALSE, 0,      0,      1000,   '0.1 ms', 'Command filter time constant (Tcf): smooths the motion profile. Set by autotuning and by its automatic command filter setting.', FALSE, 'Position Control', TRUE, FALSE),
  ('Pn281', TRUE,  20,     0,      65535,  'count/pitch', 'PG divider (linear). Serial encoder: output pulses per scale pitch, 1 to 256. A quad B encoder: output pulses per 65536 input pulses, 0 for 1:1.', FALSE, 'Position Control', FALSE, FALSE);

-- Speed control, internal set speeds and jog.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn300', FALSE, 600,    150,    3000,   '0.01 V/rated speed', 'Speed reference input gain: analog voltage that commands the rated speed.', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn301', FALSE, 100,    0,      10000,  'rpm', 'Internal set speed 1 (rotary).', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn302', FALSE, 200,    0,      10000,  'rpm', 'Internal set speed 2 (rotary).', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn303', FALSE, 300,    0,      10000,  'rpm', 'Internal set speed 3 (rotary).', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn304', FALSE, 500,    0,      6000,   'rpm', 'Jog speed (rotary motors).', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn305', FALSE, 0,      0,      10000,  'ms', 'Soft start acceleration time: time from standstill to the maximum speed.', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn306', FALSE, 0,      0,      10000,  'ms', 'Soft start deceleration time.', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn307', FALSE, 40,     0,      65535,  '0.01 ms', 'Speed reference filter time constant.', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn308', FALSE, 0,      0,      65535,  '0.01 ms', 'Speed feedback filter time constant.', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn380', FALSE, 10,     0,      10000,  'mm/s', 'Internal set speed 1 (linear).', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn381', FALSE, 20,     0,      10000,  'mm/s', 'Internal set speed 2 (linear).', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn382', FALSE, 30,     0,      10000,  'mm/s', 'Internal set speed 3 (linear).', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn383', FALSE, 50,     0,      10000,  'mm/s', 'Jog speed (linear motors).', FALSE, 'Speed Control', FALSE, FALSE),
  ('Pn385', TRUE,  50,     1,      100,    '0.1 m/s', 'Maximum speed of a linear motor.', FALSE, 'Speed Control', FALSE, FALSE);

-- Torque control and torque limits.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn400', FALSE, 30,     10,     100,    '0.1 V/rated torque', 'Torque reference input gain: analog voltage that commands the rated torque.', FALSE, 'Torque Control', FALSE, FALSE),
  ('Pn401', FALSE, 100,    0,      65535,  '0.01 ms', 'Torque reference filter time constant (outside the programming mode).', FALSE, 'Torque Control', FALSE, FALSE),
  ('Pn402', FALSE, 800,    0,      800,    '%', 'Forward torque limit.', FALSE, 'Torque Control', FALSE, FALSE),
  ('Pn403', FALSE, 800,    0,      800,    '%', 'Reverse torque limit.', FALSE, 'Torque Control', FALSE, FALSE),
  ('Pn404', FALSE, 100,    0,      800,    '%', 'Forward external torque limit, active with /P-CL.', FALSE, 'Torque Control', FALSE, FALSE),
  ('Pn405', FALSE, 100,    0,      800,    '%', 'Reverse external torque limit, active with /N-CL.', FALSE, 'Torque Control', FALSE, FALSE),
  ('Pn406', FALSE, 800,    0,      800,    '%', 'Emergency stop torque: the torque that stops the motor at overtravel and /Emergency.', FALSE, 'Torque Control', FALSE, FALSE),
  ('Pn407', FALSE, 10000,  0,      10000,  'rpm', 'Speed limit during torque control.', FALSE, 'Torque Control', FALSE, FALSE),
  ('Pn408', FALSE, 1,      0,      1,      '', 'Torque ripple compensation (Trc): 1 on, 0 off. Autotuning switches it off for linear motors.', FALSE, 'Torque Control', TRUE, FALSE),
  ('Pn409', FALSE, 1300,   0,      3000,   '0.1 %', 'Torque limit during autotuning (Tlat), in 0.1 % of the rated torque.', FALSE, 'Torque Control', TRUE, FALSE),
  ('Pn40A', FALSE, 70,     0,      100,    '%', 'Vibration detection level (Vdl) during autotuning.', FALSE, 'Torque Control', TRUE, FALSE),
  ('Pn480', FALSE, 10000,  0,      10000,  'mm/s', 'Speed limit during force control (linear).', FALSE, 'Torque Control', FALSE, FALSE),
  ('Pn483', FALSE, 10,     0,      800,    '%', 'Forward force limit (linear). Kept low for safety; raise it once the machine is known to run safely.', FALSE, 'Torque Control', FALSE, FALSE),
  ('Pn484', FALSE, 10,     0,      800,    '%', 'Reverse force limit (linear). Kept low for safety; raise it once the machine is known to run safely.', FALSE, 'Torque Control', FALSE, FALSE);

-- Sequence: levels and times of the drive's status outputs and brake.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn500', FALSE, 7,      0,      250,    'reference unit', 'Positioning completed width: /COIN is on while the position error is within it.', FALSE, 'Sequence', FALSE, FALSE),
  ('Pn501', FALSE, 10,     0,      10000,  'rpm / mm/s', 'Zero clamp level.', FALSE, 'Sequence', FALSE, FALSE),
  ('Pn502', FALSE, 20,     1,      10000,  'rpm / mm/s', 'Rotation detection level (/TGON).', FALSE, 'Sequence', FALSE, FALSE),
  ('Pn503', FALSE, 10,     0,      100,    'rpm / mm/s', 'Speed coincidence width (/V-CMP).', FALSE, 'Sequence', FALSE, FALSE),
  ('Pn504', FALSE, 7,      1,      250,    'reference unit', 'Near signal width (/NEAR).', FALSE, 'Sequence', FALSE, FALSE),
  ('Pn505', FALSE, 1024,   1,      32767,  '256 reference units', 'Position error overflow level (A.D0).', FALSE, 'Sequence', FALSE, FALSE),
  ('Pn506', FALSE, 0,      0,      50,     '10 ms', 'Delay from the brake reference to servo off.', FALSE, 'Sequence', FALSE, FALSE),
  ('Pn507', FALSE, 100,    0,      10000,  'rpm / mm/s', 'Brake reference output speed level.', FALSE, 'Sequence', FALSE, FALSE),
  ('Pn508', FALSE, 50,     10,     100,    '10 ms', 'Waiting time for the brake reference while the motor turns.', FALSE, 'Sequence', FALSE, FALSE),
  ('Pn509', FALSE, 20,     20,     1000,   'ms', 'Momentary power interruption hold time.', FALSE, 'Sequence', FALSE, FALSE),
  ('Pn51E', FALSE, 100,    10,     100,    '%', 'Position error overflow warning level (A.90) in percent of Pn505.', FALSE, 'Sequence', FALSE, FALSE);

-- Input signal allocation. Each digit allocates one function: 0 to 6 input 0
-- to 6 (CN1-40 to CN1-46), 7 always on, 8 always off, 9 to F input 0 to 6
-- with reversed polarity.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn50A', TRUE,  0x2101, 0x0000, 0xFFF1, '', 'Input signal selections 1. Digit 0 allocation: 0 fixed, 1 by the digits. Digit 1 /S-ON, digit 2 /P-CON, digit 3 P-OT: 0 to 6 input 0 to 6, 7 always on, 8 always off, 9 to F input 0 to 6 reversed.', TRUE, 'Input Signals', FALSE, FALSE),
  ('Pn50B', TRUE,  0x8843, 0x0000, 0xFFFF, '', 'Input signal selections 2. Digit 0 N-OT, digit 1 /ALM-RST, digit 2 /P-CL, digit 3 /N-CL; codes as in Pn50A.', TRUE, 'Input Signals', FALSE, FALSE),
  ('Pn50C', TRUE,  0x8888, 0x0000, 0xFFFF, '', 'Input signal selections 3. Digit 0 /SPD-D, digit 1 /SPD-A, digit 2 /SPD-B, digit 3 /C-SEL; codes as in Pn50A.', TRUE, 'Input Signals', FALSE, FALSE),
  ('Pn50D', TRUE,  0x8888, 0x0000, 0xFFFF, '', 'Input signal selections 4. Digit 0 /ZCLAMP, digit 1 /INHIBIT, digit 2 /G-SEL; codes as in Pn50A.', TRUE, 'Input Signals', FALSE, FALSE),
  ('Pn2C7', TRUE,  0x8886, 0x0000, 0xFFFF, '', 'Home switch input selection. Digit 0 Home Switch; it may share the input of P-OT or N-OT. Codes as in Pn50A.', TRUE, 'Input Signals', FALSE, FALSE),
  ('Pn2D1', TRUE,  0x8885, 0x0000, 0xFFFF, '', 'Input signal selections 5 (programming mode). Digit 0 /Emergency, digit 1 New Move Enable; codes as in Pn50A.', TRUE, 'Input Signals', FALSE, FALSE);

-- Output signal allocation. Each digit allocates one function: 0 none, 1 to 3
-- output 1 to 3 (CN1-25,26, CN1-27,28, CN1-29,30).
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn50E', TRUE,  0x3001, 0x0000, 0x3333, '', 'Output signal selections 1. Digit 0 /COIN, digit 1 /V-CMP, digit 2 /TGON, digit 3 /S-RDY: 0 none, 1 to 3 output 1 to 3.', TRUE, 'Output Signals', FALSE, FALSE),
  ('Pn50F', TRUE,  0x0200, 0x0000, 0x3333, '', 'Output signal selections 2. Digit 0 /CLT, digit 1 /VLT, digit 2 /BK, digit 3 /WARN; codes as in Pn50E.', TRUE, 'Output Signals', FALSE, FALSE),
  ('Pn510', TRUE,  0x0000, 0x0000, 0x0003, '', 'Output signal selections 3. Digit 0 /NEAR; codes as in Pn50E.', TRUE, 'Output Signals', FALSE, FALSE),
  ('Pn512', TRUE,  0x0000, 0x0000, 0x0111, '', 'Output signal reversal. Digits 0 to 2 outputs 1 to 3: 0 normal, 1 reversed.', TRUE, 'Output Signals', FALSE, FALSE),
  ('Pn2D2', TRUE,  0x0000, 0x0000, 0x0003, '', 'Output signal selections 4 (programming mode). Digit 0 /FAST, on while a motion command is demanded; codes as in Pn50E.', TRUE, 'Output Signals', FALSE, FALSE);

-- Motion profile and program of the programming mode. A 32-bit quantity is
-- high word x 65536 + low word; software limits are signed 32-bit values.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn2A2', FALSE, 1000,   0,      65535,  'user speed unit', 'Default speed, low word; used by motions that give speed 0. Speed = Pn2A3 x 65536 + Pn2A2.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2A3', FALSE, 0,      0,      256,    'x 65536', 'Default speed, high word (see Pn2A2).', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2A4', FALSE, 100,    0,      65535,  'user acceleration unit', 'Default acceleration, low word; used by motions that give acceleration 0. Acceleration = Pn2A5 x 65536 + Pn2A4.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2A5', FALSE, 0,      0,      256,    'x 65536', 'Default acceleration, high word (see Pn2A4).', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2A6', FALSE, 0,      0,      63999,  'µs', 'Default jerk time; 0 means no jerk limit.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2A7', FALSE, 1000,   0,      65535,  'user acceleration unit', 'Quick stop deceleration, low word; used by STOP, overtravel and /Emergency. Deceleration = Pn2A8 x 65536 + Pn2A7.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2A8', FALSE, 0,      0,      256,    'x 65536', 'Quick stop deceleration, high word (see Pn2A7).', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2A9', FALSE, 0x0000, 0x0000, 0x0011, '', 'Software limit switches. Digit 0 positive limit (Pn2AA, Pn2AB): 0 off, 1 on. Digit 1 negative limit (Pn2AC, Pn2AD): 0 off, 1 on.', TRUE, 'Motion Profile', FALSE, FALSE),
  ('Pn2AA', FALSE, 65535,  0,      65535,  'user position unit', 'Positive software limit, low word. Limit = Pn2AB x 65536 + Pn2AA as a signed 32-bit value.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2AB', FALSE, 32767,  0,      65535,  'x 65536', 'Positive software limit, high word (see Pn2AA).', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2AC', FALSE, 0,      0,      65535,  'user position unit', 'Negative software limit, low word. Limit = Pn2AD x 65536 + Pn2AC as a signed 32-bit value.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2AD', FALSE, 32768,  0,      65535,  'x 65536', 'Negative software limit, high word (see Pn2AC).', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2C0', FALSE, 10,     0,      250,    'user position unit', 'Motion end window: a motion has ended once the position is this close to its target (WAITMOVE, Motion_completed).', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2C1', FALSE, 0,      0,      10000,  'ms', 'Motion end settling time: the position must stay within Pn2C0 this long.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2C4', FALSE, 10,     0,      250,    'user position unit', 'Pulse train synchronized window: Follower_synchronized is 1 while the follower is this close to the master.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2C5', TRUE,  0,      0,      1,      '', 'Program auto start: 1 runs the stored program from its first line at power on, 0 waits for RUN.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2C8', FALSE, 400,    1,      32767,  '256 counts', 'Following error limit (Fel): A.A1 when the position error of a motion exceeds it.', FALSE, 'Motion Profile', TRUE, FALSE),
  ('Pn2D0', FALSE, 0x0000, 0x0000, 0x0011, '', 'Program switches. Digit 0 on an alarm: 0 end the program, 1 go on at the line in Pn2D3. Digit 1 on /Emergency: 0 end the program, 1 pause it.', TRUE, 'Motion Profile', FALSE, FALSE),
  ('Pn2D3', FALSE, 1,      1,      1023,   '', 'Program line of the alarm routine (see Pn2D0).', FALSE, 'Motion Profile', FALSE, FALSE);

-- User units of the programming mode, as fractions of encoder counts. Each
-- term is high word x 65536 + low word, 1 to 1073741823.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn2B0', TRUE,  1,      0,      65535,  '', 'User position unit numerator, low word. 1 user position unit = (Pn2B1 x 65536 + Pn2B0) / (Pn2B3 x 65536 + Pn2B2) encoder counts.', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2B1', TRUE,  0,      0,      16383,  'x 65536', 'User position unit numerator, high word.', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2B2', TRUE,  1,      0,      65535,  '', 'User position unit denominator, low word.', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2B3', TRUE,  0,      0,      16383,  'x 65536', 'User position unit denominator, high word.', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2B4', TRUE,  1,      0,      65535,  '', 'User speed unit numerator, low word. 1 user speed unit = (Pn2B5 x 65536 + Pn2B4) / (Pn2B7 x 65536 + Pn2B6) encoder counts per ms.', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2B5', TRUE,  0,      0,      16383,  'x 65536', 'User speed unit numerator, high word.', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2B6', TRUE,  1,      0,      65535,  '', 'User speed unit denominator, low word.', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2B7', TRUE,  0,      0,      16383,  'x 65536', 'User speed unit denominator, high word.', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2B8', TRUE,  1,      0,      65535,  '', 'User acceleration unit numerator, low word. 1 user acceleration unit = (Pn2B9 x 65536 + Pn2B8) / (Pn2BB x 65536 + Pn2BA) encoder counts per (10 ms)².', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2B9', TRUE,  0,      0,      16383,  'x 65536', 'User acceleration unit numerator, high word.', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2BA', TRUE,  1,      0,      65535,  '', 'User acceleration unit denominator, low word.', FALSE, 'User Units', FALSE, FALSE),
  ('Pn2BB', TRUE,  0,      0,      16383,  'x 65536', 'User acceleration unit denominator, high word.', FALSE, 'User Units', FALSE, FALSE);

-- Homing (the HOME command).
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn2E0', FALSE, 0x0000, 0x0000, 0x0015, '', 'Homing method. Digit 0: 0 home switch, 1 home switch then index pulse, 2 index pulse, 3 P-OT as home switch, 4 N-OT as home switch, 5 present position. Digit 1 direction: 0 positive, 1 negative.', TRUE, 'Homing', FALSE, FALSE),
  ('Pn2E1', FALSE, 100,    1,      5000,   'rpm / mm/s', 'Homing speed towards the home switch.', FALSE, 'Homing', FALSE, FALSE),
  ('Pn2E2', FALSE, 10,     1,      1000,   'rpm / mm/s', 'Homing creep speed from the switch to the index pulse.', FALSE, 'Homing', FALSE, FALSE),
  ('Pn2E3', FALSE, 100,    1,      10000,  'ms', 'Homing acceleration time.', FALSE, 'Homing', FALSE, FALSE);

-- Communication with the program.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn2C6', TRUE,  1,      0,      1,      '', 'Reply checksums: every reply of the drive ends with a checksum; 1 the program checks it, 0 it does not.', FALSE, 'Communication', FALSE, FALSE);
