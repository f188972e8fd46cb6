-- Changes of drive version 3.2 to the parameters.

-- Rotary axes: positions count up to the rotation base and start again.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn2A0', TRUE,  0,      0,      65535,  'user position unit', 'Rotation base, low word: positions run from 0 up to Pn2A1 x 65536 + Pn2A0 and start again; 0 makes a linear axis.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2A1', TRUE,  0,      0,      32767,  'x 65536', 'Rotation base, high word (see Pn2A0).', FALSE, 'Motion Profile', FALSE, FALSE);

-- The drive may be reached through CompoWay/F.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn2F0', TRUE,  0x0000, 0x0000, 0x0001, '', 'CompoWay/F link. Digit 0: 0 off, 1 the drive is reached through CompoWay/F.', TRUE, 'Communication', FALSE, FALSE),
  ('Pn2F1', TRUE,  0x0601, 0x0300, 0x0999, '', 'CompoWay/F settings. Digit 2 baud rate: 3 1200, 4 2400, 5 4800, 6 9600, 7 19200, 8 38400, 9 57600. Digits 1 and 0 node number 00 to 99, in decimal.', TRUE, 'Communication', FALSE, FALSE),
  ('Pn2F2', FALSE, 0,      0,      255,    'ms', 'CompoWay/F response delay: least time between a request and its reply.', FALSE, 'Communication', FALSE, FALSE);

-- From drive version 3.04 the oscillation cancelling is built into the speed
-- loop; the switch stays for projects of older drives.
UPDATE "Parameters"
SET "DefaultsValue" = 0,
    "Description" = 'Oscillation cancelling algorithm (OCA) of drives before version 3.04: 1 on, 0 off. Later drives cancel oscillations in the speed loop and ignore it.'
WHERE "ID" = 'Pn2D4';
