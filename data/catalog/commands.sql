-- Motion commands of the drive and their arguments, as of drive version 2.91.
--
-- A command goes to the drive as its op-code (two hexadecimal digits) followed
-- by its arguments, each as many hexadecimal digits as its width in bits / 4.
-- Op-codes 0, 62, 63, 72, 86, 91 to 96, 98, 106, 120 and 123 to 127 belong to
-- the program's own service requests and never name a motion command.
--
-- Names are single words: program lines are stored as the name followed by
-- the argument texts, separated by commas or blanks. Every argument is
-- required; where a speed or an acceleration may be left to the default
-- motion profile (Pn2A2 to Pn2A5), its value 0 says so.
--
-- Drive 2.91 takes plain numbers only: without the argument mask of the
-- extended encoding (version 2.92 and later) it cannot tell a variable from
-- a number, so only arguments that always name a variable take one.

-- Groups of the command tree, in the order shown.
INSERT INTO "Commands Group" ("Name") VALUES
  ('Servo Control'),
  ('Motion'),
  ('Homing'),
  ('Program Flow'),
  ('Variables'),
  ('Inputs/Outputs'),
  ('Gearing and Cam');

-- Argument descriptions. "List" holds name=value items separated by "|".
INSERT INTO "Command Arguments"
  ("ArgName", "Physical Type", "Logical Type", "Description", "Units", "Required", "List", "Min", "Max")
VALUES
  -- Servo control
  ('Servo State',          '8',  'List',      'Servo',                 '',                         TRUE, 'Off=0|On=1', 0, 1),
  ('Stop Program',         '8',  'List',      'Abort program',         '',                         TRUE, 'Off=0|On=1', 0, 1),
  ('Forward Torque Limit', '16', 'Number',    'Forward torque limit',  '%',                        TRUE, NULL, 0, 800),
  ('Reverse Torque Limit', '16', 'Number',    'Reverse torque limit',  '%',                        TRUE, NULL, 0, 800),
  -- Motion
  ('Target Position',      '32', 'Number',    'Target position',       'user position unit',       TRUE, NULL, -2147483648, 2147483647),
  ('Distance',             '32', 'Number',    'Distance',              'user position unit',       TRUE, NULL, -2147483648, 2147483647),
  ('New Position',         '32', 'Number',    'New position',          'user position unit',       TRUE, NULL, -2147483648, 2147483647),
  ('Move Speed',           '32', 'Number',    'Speed (0 = default)',   'user speed unit',          TRUE, NULL, 0, 2147483647),
  ('Move Acceleration',    '32', 'Number',    'Acceleration (0 = default)', 'user acceleration unit', TRUE, NULL, 0, 2147483647),
  ('Velocity',             '32', 'Number',    'Speed (sign = direction)', 'user speed unit',       TRUE, NULL, -2147483648, 2147483647),
  ('Deceleration',         '32', 'Number',    'Deceleration',          'user acceleration unit',   TRUE, NULL, 1, 2147483647),
  ('Profile Speed',        '32', 'Number',    'Speed',                 'user speed unit',          TRUE, NULL, 1, 2147483647),
  ('Profile Acceleration', '32', 'Number',    'Acceleration',          'user acceleration unit',   TRUE, NULL, 1, 2147483647),
  -- Program flow
  ('Start Line',           '16', 'Number',    'Start line (0 = first)', '',                        TRUE, NULL, 0, 1023),
  ('Line',                 '16', 'Number',    'Line',                  '',                         TRUE, NULL, 1, 1023),
  ('Time',                 '32', 'Number',    'Time',                  'ms',                       TRUE, NULL, 0, 2147483647),
  ('Condition',            '8',  'List',      'Condition',             '',                         TRUE, 'EQ=0|NE=1|GT=2|LT=3|GE=4|LE=5', 0, 5),
  -- Variables
  ('Variable',             '16', 'Variables', 'Variable',              '',                         TRUE, NULL, 0, 255),
  ('Target Variable',      '16', 'VarWrite',  'Variable',              '',                         TRUE, NULL, 0, 255),
  ('Source Variable',      '16', 'Variables', 'From variable',         '',                         TRUE, NULL, 0, 255),
  ('Value',                '32', 'Number',    'Value',                 '',                         TRUE, NULL, -2147483648, 2147483647),
  -- Inputs and outputs
  ('Input',                '8',  'List',      'Input',                 '',                         TRUE, 'IN0=0|IN1=1|IN2=2|IN3=3|IN4=4|IN5=5|IN6=6', 0, 6),
  ('Input State',          '8',  'Boolean',   'State (1 = on)',        '',                         TRUE, NULL, 0, 1),
  ('Output',               '8',  'List',      'Output',                '',                         TRUE, 'OUT1=1|OUT2=2|OUT3=3', 1, 3),
  ('Output State',         '8',  'List',      'State',                 '',                         TRUE, 'Off=0|On=1', 0, 1),
  -- Gearing and cam
  ('Gear Numerator',       '16', 'Number',    'Gear numerator (sign = direction)', '',             TRUE, NULL, -32768, 32767),
  ('Gear Denominator',     '16', 'Number',    'Gear denominator',      '',                         TRUE, NULL, 1, 32767),
  ('Cam Profile',          '16', 'Number',    'Cam profile',           '',                         TRUE, NULL, 1, 256),
  ('Cam Mode',             '8',  'List',      'Mode',                  '',                         TRUE, 'Single=0|Cyclic=1', 0, 1);

-- Commands. Colours are the program editor's text colours, 0xBBGGRR:
-- servo control black, motion dark blue, homing teal, program flow dark red,
-- variables dark green, inputs and outputs purple, gearing and cam brown.
INSERT INTO "Commands"
  ("Name", "Op-Code", "Group", "Description", "ArgNumber", "Immediate", "Program", "Sequential",
   "Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6", "Color")
VALUES
  -- Servo control
  ('SERVO',    69,  'Servo Control', 'Switches the servo on or off.',
   1, TRUE,  TRUE,  TRUE,  'Servo State', NULL, NULL, NULL, NULL, NULL, 0x000000),
  ('STOP',     84,  'Servo Control', 'Stops the motion with the default deceleration. With Abort program On the running program ends as well.',
   1, TRUE,  TRUE,  TRUE,  'Stop Program', NULL, NULL, NULL, NULL, NULL, 0x000000),
  ('TLIMIT',   70,  'Servo Control', 'Limits the motor torque in each direction, in percent of the rated torque, until the next TLIMIT or servo off.',
   2, TRUE,  TRUE,  TRUE,  'Forward Torque Limit', 'Reverse Torque Limit', NULL, NULL, NULL, NULL, 0x000000),
  ('ALMRST',   71,  'Servo Control', 'Resets the drive alarm once its cause has been removed.',
   0, TRUE,  TRUE,  TRUE,  NULL, NULL, NULL, NULL, NULL, NULL, 0x000000),
  -- Motion
  ('MOVE',     1,   'Motion', 'Moves to an absolute position. The axis must be homed.',
   3, TRUE,  TRUE,  TRUE,  'Target Position', 'Move Speed', 'Move Acceleration', NULL, NULL, NULL, 0xC00000),
  ('MOVEINC',  2,   'Motion', 'Moves by a distance from the present target position.',
   3, TRUE,  TRUE,  TRUE,  'Distance', 'Move Speed', 'Move Acceleration', NULL, NULL, NULL, 0xC00000),
  ('MOVEVEL',  3,   'Motion', 'Turns the motor at a constant speed until STOP, DECSTOP or the next motion command.',
   2, TRUE,  TRUE,  TRUE,  'Velocity', 'Move Acceleration', NULL, NULL, NULL, NULL, 0xC00000),
  ('DECSTOP',  4,   'Motion', 'Stops the motion with the given deceleration; the program goes on.',
   1, TRUE,  TRUE,  TRUE,  'Deceleration', NULL, NULL, NULL, NULL, NULL, 0xC00000),
  ('SETSPEED', 6,   'Motion', 'Changes the speed of the running motion and of the following ones.',
   1, TRUE,  TRUE,  TRUE,  'Profile Speed', NULL, NULL, NULL, NULL, NULL, 0xC00000),
  ('SETACC',   7,   'Motion', 'Sets the acceleration and deceleration of the following motions.',
   1, TRUE,  TRUE,  TRUE,  'Profile Acceleration', NULL, NULL, NULL, NULL, NULL, 0xC00000),
  ('SETPOS',   9,   'Motion', 'Gives the present position a new value without moving.',
   1, TRUE,  TRUE,  TRUE,  'New Position', NULL, NULL, NULL, NULL, NULL, 0xC00000),
  ('WAITMOVE', 10,  'Motion', 'Waits until the motion has ended within the motion end window (Pn2C0).',
   0, FALSE, TRUE,  TRUE,  NULL, NULL, NULL, NULL, NULL, NULL, 0xC00000),
  -- Homing
  ('HOME',     130, 'Homing', 'Runs the homing sequence set in Pn2E0 to Pn2E3.',
   0, TRUE,  TRUE,  TRUE,  NULL, NULL, NULL, NULL, NULL, NULL, 0x808000),
  ('SETZERO',  12,  'Homing', 'Makes the present position zero and marks the axis as homed.',
   0, TRUE,  TRUE,  TRUE,  NULL, NULL, NULL, NULL, NULL, NULL, 0x808000),
  -- Program flow
  ('RUN',      78,  'Program Flow', 'Runs the stored program from a line.',
   1, TRUE,  FALSE, FALSE, 'Start Line', NULL, NULL, NULL, NULL, NULL, 0x0000A0),
  ('GOTO',     20,  'Program Flow', 'Continues the program at a line.',
   1, FALSE, TRUE,  FALSE, 'Line', NULL, NULL, NULL, NULL, NULL, 0x0000A0),
  ('CALL',     21,  'Program Flow', 'Calls the subroutine that starts at a line; RETURN comes back.',
   1, FALSE, TRUE,  FALSE, 'Line', NULL, NULL, NULL, NULL, NULL, 0x0000A0),
  ('RETURN',   22,  'Program Flow', 'Returns from a subroutine to the line after its CALL.',
   0, FALSE, TRUE,  FALSE, NULL, NULL, NULL, NULL, NULL, NULL, 0x0000A0),
  ('END',      23,  'Program Flow', 'Ends the program.',
   0, FALSE, TRUE,  FALSE, NULL, NULL, NULL, NULL, NULL, NULL, 0x0000A0),
  ('DELAY',    24,  'Program Flow', 'Waits for a time.',
   1, FALSE, TRUE,  TRUE,  'Time', NULL, NULL, NULL, NULL, NULL, 0x0000A0),
  ('IFGOTO',   25,  'Program Flow', 'Continues the program at a line when the variable meets the condition.',
   4, FALSE, TRUE,  FALSE, 'Variable', 'Condition', 'Value', 'Line', NULL, NULL, 0x0000A0),
  ('WAITIN',   26,  'Program Flow', 'Waits until an input has the given state.',
   2, FALSE, TRUE,  TRUE,  'Input', 'Input State', NULL, NULL, NULL, NULL, 0x0000A0),
  ('WAITVAR',  27,  'Program Flow', 'Waits until the variable meets the condition.',
   3, FALSE, TRUE,  TRUE,  'Variable', 'Condition', 'Value', NULL, NULL, NULL, 0x0000A0),
  -- Variables
  ('SET',      81,  'Variables', 'Assigns a value to a variable.',
   2, TRUE,  TRUE,  TRUE,  'Target Variable', 'Value', NULL, NULL, NULL, NULL, 0x008000),
  ('SETV',     97,  'Variables', 'Copies one variable into another.',
   2, TRUE,  TRUE,  TRUE,  'Target Variable', 'Source Variable', NULL, NULL, NULL, NULL, 0x008000),
  ('ADD',      82,  'Variables', 'Adds a value to a variable.',
   2, TRUE,  TRUE,  TRUE,  'Target Variable', 'Value', NULL, NULL, NULL, NULL, 0x008000),
  ('SUB',      83,  'Variables', 'Subtracts a value from a variable.',
   2, TRUE,  TRUE,  TRUE,  'Target Variable', 'Value', NULL, NULL, NULL, NULL, 0x008000),
  ('MUL',      85,  'Variables', 'Multiplies a variable by a value.',
   2, TRUE,  TRUE,  TRUE,  'Target Variable', 'Value', NULL, NULL, NULL, NULL, 0x008000),
  ('DIV',      87,  'Variables', 'Divides a variable by a value; the remainder is dropped.',
   2, TRUE,  TRUE,  TRUE,  'Target Variable', 'Value', NULL, NULL, NULL, NULL, 0x008000),
  ('AND',      88,  'Variables', 'Bitwise AND of a variable with a value.',
   2, TRUE,  TRUE,  TRUE,  'Target Variable', 'Value', NULL, NULL, NULL, NULL, 0x008000),
  ('OR',       89,  'Variables', 'Bitwise OR of a variable with a value.',
   2, TRUE,  TRUE,  TRUE,  'Target Variable', 'Value', NULL, NULL, NULL, NULL, 0x008000),
  -- Inputs and outputs
  ('OUT',      100, 'Inputs/Outputs', 'Switches a digital output that no drive function uses.',
   2, TRUE,  TRUE,  TRUE,  'Output', 'Output State', NULL, NULL, NULL, NULL, 0x800080),
  -- Gearing and cam
  ('GEAR',     110, 'Gearing and Cam', 'Follows the reference pulse train (master) with a gear ratio.',
   2, TRUE,  TRUE,  TRUE,  'Gear Numerator', 'Gear Denominator', NULL, NULL, NULL, NULL, 0x004080),
  ('GEAROFF',  111, 'Gearing and Cam', 'Ends gearing; the motor stops with the default deceleration.',
   0, TRUE,  TRUE,  TRUE,  NULL, NULL, NULL, NULL, NULL, NULL, 0x004080),
  ('CAM',      112, 'Gearing and Cam', 'Follows the master through a downloaded cam profile.',
   2, TRUE,  TRUE,  TRUE,  'Cam Profile', 'Cam Mode', NULL, NULL, NULL, NULL, 0x004080),
  ('CAMOFF',   113, 'Gearing and Cam', 'Ends the cam at the end of the present cycle.',
   0, TRUE,  TRUE,  TRUE,  NULL, NULL, NULL, NULL, NULL, NULL, 0x004080);
