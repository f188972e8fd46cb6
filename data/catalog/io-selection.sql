-- Digital signals a trace can record as its I/O 1 and I/O 2 curves.
--
-- A code is two pairs of hexadecimal digits: the second pair selects a
-- signal word of the drive, the first pair a bit of it. Word A0 is the input
-- terminals, traced as I/O 1; word A1 the output terminals, traced as I/O 2;
-- the single-bit signals of bit 00 may be traced on either curve.

-- Input terminals (I/O 1 only).
INSERT INTO "I/O Selection" ("SettingValue", "Object") VALUES
  ('00A0', 'Input 0 (CN1-40)'),
  ('01A0', 'Input 1 (CN1-41)'),
  ('02A0', 'Input 2 (CN1-42)'),
  ('03A0', 'Input 3 (CN1-43)'),
  ('04A0', 'Input 4 (CN1-44)'),
  ('05A0', 'Input 5 (CN1-45)'),
  ('06A0', 'Input 6 (CN1-46)');

-- Output terminals (I/O 2 only).
INSERT INTO "I/O Selection" ("SettingValue", "Object") VALUES
  ('00A1', 'Output 1 (CN1-25,26)'),
  ('01A1', 'Output 2 (CN1-27,28)'),
  ('02A1', 'Output 3 (CN1-29,30)');

-- Drive functions and states (either curve).
INSERT INTO "I/O Selection" ("SettingValue", "Object") VALUES
  ('0010', '/S-ON Servo on command'),
  ('0011', '/P-CON Proportional control'),
  ('0012', 'P-OT Positive overtravel'),
  ('0013', 'N-OT Negative overtravel'),
  ('0014', '/ALM-RST Alarm reset'),
  ('0015', '/P-CL Positive torque limit'),
  ('0016', '/N-CL Negative torque limit'),
  ('0017', '/INHIBIT Pulse train inhibit'),
  ('0018', '/Emergency Emergency stop'),
  ('0019', 'New Move Enable'),
  ('001A', 'Home Switch'),
  ('0020', '/COIN Positioning completed'),
  ('0021', '/V-CMP Speed coincidence'),
  ('0022', '/TGON Motor rotating'),
  ('0023', '/S-RDY Servo ready'),
  ('0024', '/CLT Torque limited'),
  ('0025', '/VLT Speed limited'),
  ('0026', '/BK Brake released'),
  ('0027', '/WARN Warning'),
  ('0028', '/NEAR Near the target'),
  ('0029', '/FAST Fast output'),
  ('0030', 'Servo on'),
  ('0031', 'Alarm'),
  ('0032', 'Motion in progress'),
  ('0033', 'Motion completed'),
  ('0034', 'Program running'),
  ('0035', 'Homed'),
  ('0036', 'Follower synchronized'),
  ('0037', 'Encoder index pulse (C phase)');
