-- Program variables of the drive, as of drive version 2.91. A command
-- argument that names a variable carries its Index; the watch list reads
-- variables by Index. Names are single words, matched without regard to case.

-- User variables V0 to V31, free for the program.
WITH RECURSIVE "User" ("N") AS (SELECT 0 UNION ALL SELECT "N" + 1 FROM "User" WHERE "N" < 31)
INSERT INTO "Variables" ("Name", "Index", "Unit", "Description", "Group", "ReadOnly", "Min", "Max")
SELECT 'V' || "N", "N", '', 'User variable ' || "N", 'User', FALSE, -2147483648, 2147483647 FROM "User";

-- Motion state.
INSERT INTO "Variables" ("Name", "Index", "Unit", "Description", "Group", "ReadOnly", "Min", "Max") VALUES
  ('Actual_position',       32, 'user position unit', 'Present position of the motor',                    'Motion', TRUE,  -2147483648, 2147483647),
  ('Target_position',       33, 'user position unit', 'Position the present motion goes to',              'Motion', TRUE,  -2147483648, 2147483647),
  ('Position_error',        34, 'user position unit', 'Target position minus actual position',            'Motion', TRUE,  -2147483648, 2147483647),
  ('Actual_speed',          35, 'user speed unit',    'Present speed of the motor',                       'Motion', TRUE,  -2147483648, 2147483647),
  ('Target_speed',          36, 'user speed unit',    'Speed of the motion profile',                      'Motion', TRUE,  -2147483648, 2147483647),
  ('Actual_torque',         37, '0.1 %',              'Torque reference in 0.1 % of the rated torque',    'Motion', TRUE,  -8000, 8000),
  ('Motion_completed',      38, '',                   '1 when the motion has ended within Pn2C0',         'Motion', TRUE,  0, 1),
  ('In_position',           39, '',                   '1 while the position error is within Pn500',       'Motion', TRUE,  0, 1),
  ('Homed',                 40, '',                   '1 once the axis has a home position',              'Motion', TRUE,  0, 1),
  ('Speed_override',        41, '%',                  'Factor applied to the speed of every motion',      'Motion', FALSE, 0, 200),
  ('Master_position',       42, 'pulse',              'Reference pulses counted from the master',         'Motion', FALSE, -2147483648, 2147483647),
  ('Follower_synchronized', 43, '',                   '1 while the follower is within Pn2C4 of the master', 'Motion', TRUE, 0, 1),
  ('Cam_active',            44, '',                   'Number of the running cam profile, 0 when none',   'Motion', TRUE,  0, 256);

-- Digital and analog signals; bit n of Inputs is input n, bit n-1 of Outputs output n.
INSERT INTO "Variables" ("Name", "Index", "Unit", "Description", "Group", "ReadOnly", "Min", "Max") VALUES
  ('Inputs',                48, '',                   'States of inputs 0 to 6 (CN1-40 to CN1-46)',       'Inputs/Outputs', TRUE,  0, 127),
  ('Outputs',               49, '',                   'States of outputs 1 to 3',                         'Inputs/Outputs', FALSE, 0, 7),
  ('Analog_input_1',        50, 'mV',                 'Speed reference input voltage',                    'Inputs/Outputs', TRUE,  -12000, 12000),
  ('Analog_input_2',        51, 'mV',                 'Torque reference input voltage',                   'Inputs/Outputs', TRUE,  -12000, 12000);

-- The drive and the running program.
INSERT INTO "Variables" ("Name", "Index", "Unit", "Description", "Group", "ReadOnly", "Min", "Max") VALUES
  ('Program_line',          56, '',                   'Line the program is executing, 0 when stopped',    'System', TRUE,  0, 1023),
  ('Timer',                 57, 'ms',                 'Free-running millisecond counter; may be set',     'System', FALSE, 0, 2147483647),
  ('Alarm_code',            58, '',                   'Present alarm code, 0x99 when there is none',      'System', TRUE,  0, 255),
  ('Status_word',           59, '',                   'Status word of the drive',                         'System', TRUE,  0, 65535),
  ('Last_error',            60, '',                   'Code of the last refused command, 0 when none',    'System', TRUE,  0, 255),
  ('DC_bus_voltage',        61, 'V',                  'Main circuit DC bus voltage',                      'System', TRUE,  0, 1000),
  ('Drive_temperature',     62, '°C',                 'Heat sink temperature',                            'System', TRUE,  -20, 150);
