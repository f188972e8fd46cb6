-- Changes of drive version 3.0 to the parameters.

-- The jog speed goes up to 10000 rpm, as the internal set speeds do.
UPDATE "Parameters" SET "Max" = 10000 WHERE "ID" = 'Pn304';

-- Home offset.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn2E4', FALSE, 0,      0,      65535,  'user position unit', 'Home offset, low word: the position the home point gets. Offset = Pn2E5 x 65536 + Pn2E4 as a signed 32-bit value.', FALSE, 'Homing', FALSE, FALSE),
  ('Pn2E5', FALSE, 0,      0,      65535,  'x 65536', 'Home offset, high word (see Pn2E4).', FALSE, 'Homing', FALSE, FALSE);

-- Model following control with vibration suppression.
INSERT INTO "Parameters Group" ("Name") VALUES ('Model Following');

INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn800', TRUE,  0x0000, 0x0000, 0x0011, '', 'Model following control switches. Digit 0 model following: 0 off, 1 on. Digit 1 vibration suppression: 0 off, 1 on.', TRUE, 'Model Following', FALSE, FALSE),
  ('Pn802', FALSE, 500,    10,     20000,  '0.1/s', 'Model following control gain.', FALSE, 'Model Following', FALSE, FALSE),
  ('Pn803', FALSE, 1000,   500,    2000,   '0.1 %', 'Model following control gain compensation.', FALSE, 'Model Following', FALSE, FALSE),
  ('Pn804', FALSE, 500,    10,     2500,   '0.1 Hz', 'Vibration suppression frequency A.', FALSE, 'Model Following', FALSE, FALSE),
  ('Pn805', FALSE, 700,    10,     2500,   '0.1 Hz', 'Vibration suppression frequency B.', FALSE, 'Model Following', FALSE, FALSE),
  ('Pn806', FALSE, 1000,   0,      10000,  '0.1 %', 'Model following speed feed-forward compensation.', FALSE, 'Model Following', FALSE, FALSE),
  ('Pn808', FALSE, 1000,   10,     20000,  '0.1 Hz', 'Anti-resonance frequency.', FALSE, 'Model Following', FALSE, FALSE),
  ('Pn809', FALSE, 100,    1,      1000,   '%', 'Anti-resonance gain compensation.', FALSE, 'Model Following', FALSE, FALSE),
  ('Pn80A', FALSE, 0,      0,      300,    '%', 'Anti-resonance damping gain.', FALSE, 'Model Following', FALSE, FALSE),
  ('Pn80B', FALSE, 1000,   10,     20000,  '0.1 Hz', 'Vibration suppression filter frequency.', FALSE, 'Model Following', FALSE, FALSE);
