-- Changes of drive version 3.26 to the parameters: time-outs of motions.
INSERT INTO "Parameters"
  ("ID", "NeedRestart", "DefaultsValue", "Min", "Max", "Units", "Description", "HexNumber", "Group", "AutoTuning", "NeedPassword")
VALUES
  ('Pn2C2', FALSE, 0,      0,      10000,  'ms', 'Motion end time-out: A.A0 when a motion has not ended this long after its profile; 0 waits without limit.', FALSE, 'Motion Profile', FALSE, FALSE),
  ('Pn2E6', FALSE, 0,      0,      600,    's', 'Homing time-out: HOME fails when the home position is not found in this time; 0 waits without limit.', FALSE, 'Homing', FALSE, FALSE);
