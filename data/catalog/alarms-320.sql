-- Alarms added with drive version 3.2: the CompoWay/F link.
INSERT INTO "Alarms" ("Code", "Description") VALUES
  (0xE6, 'A.E6 CompoWay/F communication time-out (see Pn2F0, Pn2F1).');
