-- Error codes added with drive version 3.0: arguments given as variables
-- (the argument mask of the extended command encoding) and follower motions.
INSERT INTO "ErrorMessages" ("ErrCode", "ErrMessages") VALUES
  (47, 'A variable is not allowed for this argument.'),
  (62, 'The follower is not synchronized with the master (see Pn2C4).'),
  (63, 'Position passed before the wait started.');
