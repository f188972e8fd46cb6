-- Alarms added with drive version 3.0: model following control.
INSERT INTO "Alarms" ("Code", "Description") VALUES
  (0x52, 'A.52 Vibration alarm: continuous vibration detected (see Pn800 to Pn80B).'),
  (0x96, 'A.96 Warning: vibration detected.');
