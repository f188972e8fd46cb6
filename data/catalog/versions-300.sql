-- The catalog's own row: its edition, the drive build it describes (drive
-- version 3.00) and the program version it was made for. The program compares
-- Build with the build the drive reports when it goes on line.
INSERT INTO "Versions" ("Database", "Build", "KivoStudio") VALUES ('1.1.3', '300', '3.0.2');
