-- Alarms added with drive version 3.26: motor wire check at servo on.
INSERT INTO "Alarms" ("Code", "Description") VALUES
  (0xF5, 'A.F5 Motor wire disconnection: no motor current flowed at servo on.');
