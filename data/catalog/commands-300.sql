-- Changes of drive version 3.0 to the motion commands.

-- The extended encoding's argument mask tells the drive which arguments name
-- a variable, so every quantity may now be given as a number or a variable.
UPDATE "Command Arguments" SET "Logical Type" = 'Var&Number'
WHERE "ArgName" IN ('Target Position', 'Distance', 'New Position', 'Move Speed', 'Move Acceleration',
                    'Velocity', 'Deceleration', 'Profile Speed', 'Profile Acceleration', 'Time', 'Value',
                    'Forward Torque Limit', 'Reverse Torque Limit', 'Gear Numerator');

-- A gear denominator may come from a user variable, never from one of the
-- drive's read-only values, which may read zero.
UPDATE "Command Arguments" SET "Logical Type" = 'Var&WriteNumber' WHERE "ArgName" = 'Gear Denominator';

INSERT INTO "Commands"
  ("Name", "Op-Code", "Group", "Description", "ArgNumber", "Immediate", "Program", "Sequential",
   "Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6", "Color")
VALUES
  ('WAITPOS',  28,  'Motion', 'Waits until the motion passes a position.',
   1, FALSE, TRUE,  TRUE,  'Target Position', NULL, NULL, NULL, NULL, NULL, 0xC00000),
  ('SYNCWAIT', 114, 'Gearing and Cam', 'Waits until the follower is synchronized with the master (Follower_synchronized, window Pn2C4).',
   0, FALSE, TRUE,  TRUE,  NULL, NULL, NULL, NULL, NULL, NULL, 0x004080);
