-- Motion commands added with drive version 3.2: registration and output pulses.
INSERT INTO "Command Arguments"
  ("ArgName", "Physical Type", "Logical Type", "Description", "Units", "Required", "List", "Min", "Max")
VALUES
  ('Pulse Time', '16', 'Var&Number', 'Pulse time', 'ms', TRUE, NULL, 1, 10000);

INSERT INTO "Commands"
  ("Name", "Op-Code", "Group", "Description", "ArgNumber", "Immediate", "Program", "Sequential",
   "Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6", "Color")
VALUES
  ('MOVEREG',  11,  'Motion', 'Moves on until an input switches, then stops a distance after it; the position where it switched goes to Registration_position.',
   3, TRUE,  TRUE,  TRUE,  'Distance', 'Input', 'Move Speed', NULL, NULL, NULL, 0xC00000),
  ('OUTPULSE', 101, 'Inputs/Outputs', 'Switches a digital output on for a time.',
   2, TRUE,  TRUE,  TRUE,  'Output', 'Pulse Time', NULL, NULL, NULL, NULL, 0x800080);
