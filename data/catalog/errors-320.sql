-- Error codes added with drive version 3.2: CompoWay/F and registration.
INSERT INTO "ErrorMessages" ("ErrCode", "ErrMessages") VALUES
  (68, 'Command refused: the drive is controlled over CompoWay/F (see Pn2F0).'),
  (69, 'Registration input did not switch during the move.');
