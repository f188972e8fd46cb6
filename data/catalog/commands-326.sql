-- Motion commands added with drive version 3.26: torque moves, jerk and XOR.
INSERT INTO "Command Arguments"
  ("ArgName", "Physical Type", "Logical Type", "Description", "Units", "Required", "List", "Min", "Max")
VALUES
  ('Torque', '16', 'Var&Number', 'Torque (sign = direction)', '0.1 %', TRUE, NULL, -8000, 8000),
  ('Jerk',   '16', 'Var&Number', 'Jerk time',                 'µs',    TRUE, NULL, 0, 63999);

INSERT INTO "Commands"
  ("Name", "Op-Code", "Group", "Description", "ArgNumber", "Immediate", "Program", "Sequential",
   "Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6", "Color")
VALUES
  ('MOVETQ',   5,   'Motion', 'Drives the motor with a torque, in 0.1 % of the rated torque, up to a speed limit, until STOP or the next motion command.',
   2, TRUE,  TRUE,  TRUE,  'Torque', 'Move Speed', NULL, NULL, NULL, NULL, 0xC00000),
  ('SETJERK',  8,   'Motion', 'Sets the jerk time of the following motions (0 = no jerk limit).',
   1, TRUE,  TRUE,  TRUE,  'Jerk', NULL, NULL, NULL, NULL, NULL, 0xC00000),
  ('XOR',      90,  'Variables', 'Bitwise exclusive OR of a variable with a value.',
   2, TRUE,  TRUE,  TRUE,  'Target Variable', 'Value', NULL, NULL, NULL, NULL, 0x008000);
