-- Variables added with drive version 3.2: the registration move.
INSERT INTO "Variables" ("Name", "Index", "Unit", "Description", "Group", "ReadOnly", "Min", "Max") VALUES
  ('Registration_position', 45, 'user position unit', 'Position where the input of the last MOVEREG switched', 'Motion', TRUE, -2147483648, 2147483647);
