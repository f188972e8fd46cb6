-- German texts of the program variables: units, descriptions and groups.
-- Names stay as they are: programs and commands name variables by them.

UPDATE "Variables" SET "Description" = 'Benutzervariable ' || "Index", "Group" = 'Benutzer' WHERE "Group" = 'User';
UPDATE "Variables" SET "Group" = 'Bewegung' WHERE "Group" = 'Motion';
UPDATE "Variables" SET "Group" = 'Ein-/Ausgänge' WHERE "Group" = 'Inputs/Outputs';
UPDATE "Variables" SET "Unit" = 'Benutzer-Positionseinheit' WHERE "Unit" = 'user position unit';
UPDATE "Variables" SET "Unit" = 'Benutzer-Geschwindigkeitseinheit' WHERE "Unit" = 'user speed unit';
UPDATE "Variables" SET "Unit" = 'Impuls' WHERE "Unit" = 'pulse';

WITH "German" ("Name", "Text") AS (VALUES
  ('Actual_position',       'Aktuelle Position des Motors'),
  ('Target_position',       'Zielposition der laufenden Bewegung'),
  ('Position_error',        'Zielposition minus Istposition'),
  ('Actual_speed',          'Aktuelle Drehzahl des Motors'),
  ('Target_speed',          'Geschwindigkeit des Bewegungsprofils'),
  ('Actual_torque',         'Drehmomentsollwert in 0,1 % des Nenndrehmoments'),
  ('Motion_completed',      '1, wenn die Bewegung innerhalb von Pn2C0 beendet ist'),
  ('In_position',           '1, solange der Positionsfehler innerhalb von Pn500 liegt'),
  ('Homed',                 '1, sobald die Achse eine Referenzposition hat'),
  ('Speed_override',        'Faktor auf die Geschwindigkeit jeder Bewegung'),
  ('Master_position',       'Vom Master gezählte Sollwertimpulse'),
  ('Follower_synchronized', '1, solange der Folger innerhalb von Pn2C4 zum Master liegt'),
  ('Cam_active',            'Nummer des laufenden Kurvenprofils, 0 wenn keines'),
  ('Registration_position', 'Position, an der der Eingang des letzten MOVEREG geschaltet hat'),
  ('Inputs',                'Zustände der Eingänge 0 bis 6 (CN1-40 bis CN1-46)'),
  ('Outputs',               'Zustände der Ausgänge 1 bis 3'),
  ('Analog_input_1',        'Spannung am Drehzahlsollwerteingang'),
  ('Analog_input_2',        'Spannung am Drehmomentsollwerteingang'),
  ('Program_line',          'Zeile, die das Programm ausführt, 0 wenn angehalten'),
  ('Timer',                 'Frei laufender Millisekundenzähler; kann gesetzt werden'),
  ('Alarm_code',            'Aktueller Alarmcode, 0x99 wenn keiner ansteht'),
  ('Status_word',           'Statuswort des Antriebs'),
  ('Last_error',            'Code des zuletzt abgelehnten Befehls, 0 wenn keiner'),
  ('DC_bus_voltage',        'Zwischenkreisspannung des Hauptstromkreises'),
  ('Drive_temperature',     'Kühlkörpertemperatur'))
UPDATE "Variables" SET "Description" = (SELECT "Text" FROM "German" WHERE "German"."Name" = "Variables"."Name")
WHERE "Name" IN (SELECT "Name" FROM "German");
