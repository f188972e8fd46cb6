-- German texts of the motion commands: the groups of the command tree, the
-- descriptions of commands and arguments, and the arguments' units. Command
-- and argument names and list items stay as they are: program lines and
-- project files are written with them.

CREATE TEMP TABLE "GermanGroups" ("English", "Text");
INSERT INTO "GermanGroups" VALUES
  ('Servo Control',   'Servosteuerung'),
  ('Motion',          'Bewegung'),
  ('Homing',          'Referenzfahrt'),
  ('Program Flow',    'Programmablauf'),
  ('Variables',       'Variablen'),
  ('Inputs/Outputs',  'Ein-/Ausgänge'),
  ('Gearing and Cam', 'Getriebe und Kurvenscheibe');
UPDATE "Commands Group" SET "Name" = (SELECT "Text" FROM "GermanGroups" WHERE "English" = "Commands Group"."Name")
WHERE "Name" IN (SELECT "English" FROM "GermanGroups");
UPDATE "Commands" SET "Group" = (SELECT "Text" FROM "GermanGroups" WHERE "English" = "Commands"."Group")
WHERE "Group" IN (SELECT "English" FROM "GermanGroups");
DROP TABLE "GermanGroups";

UPDATE "Command Arguments" SET "Units" = 'Benutzer-Positionseinheit' WHERE "Units" = 'user position unit';
UPDATE "Command Arguments" SET "Units" = 'Benutzer-Geschwindigkeitseinheit' WHERE "Units" = 'user speed unit';
UPDATE "Command Arguments" SET "Units" = 'Benutzer-Beschleunigungseinheit' WHERE "Units" = 'user acceleration unit';

WITH "German" ("ArgName", "Text") AS (VALUES
  ('Servo State',          'Servo'),
  ('Stop Program',         'Programm abbrechen'),
  ('Forward Torque Limit', 'Drehmomentgrenze vorwärts'),
  ('Reverse Torque Limit', 'Drehmomentgrenze rückwärts'),
  ('Target Position',      'Zielposition'),
  ('Distance',             'Strecke'),
  ('New Position',         'Neue Position'),
  ('Move Speed',           'Geschwindigkeit (0 = Vorgabe)'),
  ('Move Acceleration',    'Beschleunigung (0 = Vorgabe)'),
  ('Velocity',             'Geschwindigkeit (Vorzeichen = Richtung)'),
  ('Deceleration',         'Verzögerung'),
  ('Profile Speed',        'Geschwindigkeit'),
  ('Profile Acceleration', 'Beschleunigung'),
  ('Start Line',           'Startzeile (0 = erste)'),
  ('Line',                 'Zeile'),
  ('Time',                 'Zeit'),
  ('Condition',            'Bedingung'),
  ('Variable',             'Variable'),
  ('Target Variable',      'Variable'),
  ('Source Variable',      'Aus Variable'),
  ('Value',                'Wert'),
  ('Input',                'Eingang'),
  ('Input State',          'Zustand (1 = ein)'),
  ('Output',               'Ausgang'),
  ('Output State',         'Zustand'),
  ('Gear Numerator',       'Getriebezähler (Vorzeichen = Richtung)'),
  ('Gear Denominator',     'Getriebenenner'),
  ('Cam Profile',          'Kurvenprofil'),
  ('Cam Mode',             'Modus'),
  ('Pulse Time',           'Impulsdauer'),
  ('Torque',               'Drehmoment (Vorzeichen = Richtung)'),
  ('Jerk',                 'Ruckzeit'))
UPDATE "Command Arguments"
SET "Description" = (SELECT "Text" FROM "German" WHERE "German"."ArgName" = "Command Arguments"."ArgName")
WHERE "ArgName" IN (SELECT "ArgName" FROM "German");

WITH "German" ("Name", "Text") AS (VALUES
  ('SERVO',    'Schaltet den Servo ein oder aus.'),
  ('STOP',     'Hält die Bewegung mit der Vorgabeverzögerung an. Mit Programm abbrechen = On endet auch das laufende Programm.'),
  ('TLIMIT',   'Begrenzt das Motordrehmoment je Richtung in Prozent des Nenndrehmoments, bis zum nächsten TLIMIT oder Servo aus.'),
  ('ALMRST',   'Setzt den Antriebsalarm zurück, sobald seine Ursache behoben ist.'),
  ('MOVE',     'Fährt auf eine absolute Position. Die Achse muss referenziert sein.'),
  ('MOVEINC',  'Fährt eine Strecke ab der aktuellen Zielposition.'),
  ('MOVEVEL',  'Dreht den Motor mit konstanter Geschwindigkeit bis STOP, DECSTOP oder zum nächsten Bewegungsbefehl.'),
  ('DECSTOP',  'Hält die Bewegung mit der angegebenen Verzögerung an; das Programm läuft weiter.'),
  ('SETSPEED', 'Ändert die Geschwindigkeit der laufenden und der folgenden Bewegungen.'),
  ('SETACC',   'Setzt Beschleunigung und Verzögerung der folgenden Bewegungen.'),
  ('SETPOS',   'Gibt der aktuellen Position einen neuen Wert, ohne zu fahren.'),
  ('WAITMOVE', 'Wartet, bis die Bewegung innerhalb des Bewegungsendfensters (Pn2C0) beendet ist.'),
  ('WAITPOS',  'Wartet, bis die Bewegung eine Position überfährt.'),
  ('MOVEREG',  'Fährt, bis ein Eingang schaltet, und hält eine Strecke danach an; die Schaltposition kommt in Registration_position.'),
  ('MOVETQ',   'Treibt den Motor mit einem Drehmoment in 0,1 % des Nenndrehmoments bis zu einer Geschwindigkeitsgrenze an, bis STOP oder zum nächsten Bewegungsbefehl.'),
  ('SETJERK',  'Setzt die Ruckzeit der folgenden Bewegungen (0 = ohne Ruckbegrenzung).'),
  ('HOME',     'Führt die in Pn2E0 bis Pn2E3 eingestellte Referenzfahrt aus.'),
  ('SETZERO',  'Setzt die aktuelle Position auf null und markiert die Achse als referenziert.'),
  ('RUN',      'Startet das gespeicherte Programm ab einer Zeile.'),
  ('GOTO',     'Setzt das Programm in einer Zeile fort.'),
  ('CALL',     'Ruft das Unterprogramm auf, das in einer Zeile beginnt; RETURN kehrt zurück.'),
  ('RETURN',   'Kehrt aus einem Unterprogramm in die Zeile nach seinem CALL zurück.'),
  ('END',      'Beendet das Programm.'),
  ('DELAY',    'Wartet eine Zeit.'),
  ('IFGOTO',   'Setzt das Programm in einer Zeile fort, wenn die Variable die Bedingung erfüllt.'),
  ('WAITIN',   'Wartet, bis ein Eingang den angegebenen Zustand hat.'),
  ('WAITVAR',  'Wartet, bis die Variable die Bedingung erfüllt.'),
  ('SET',      'Weist einer Variablen einen Wert zu.'),
  ('SETV',     'Kopiert eine Variable in eine andere.'),
  ('ADD',      'Addiert einen Wert zu einer Variablen.'),
  ('SUB',      'Subtrahiert einen Wert von einer Variablen.'),
  ('MUL',      'Multipliziert eine Variable mit einem Wert.'),
  ('DIV',      'Teilt eine Variable durch einen Wert; der Rest entfällt.'),
  ('AND',      'Bitweises UND einer Variablen mit einem Wert.'),
  ('OR',       'Bitweises ODER einer Variablen mit einem Wert.'),
  ('XOR',      'Bitweises exklusives ODER einer Variablen mit einem Wert.'),
  ('OUT',      'Schaltet einen digitalen Ausgang, den keine Antriebsfunktion belegt.'),
  ('OUTPULSE', 'Schaltet einen digitalen Ausgang für eine Zeit ein.'),
  ('GEAR',     'Folgt der Sollwert-Impulsfolge (Master) mit einem Übersetzungsverhältnis.'),
  ('GEAROFF',  'Beendet das Getriebe; der Motor hält mit der Vorgabeverzögerung an.'),
  ('CAM',      'Folgt dem Master über ein geladenes Kurvenprofil.'),
  ('CAMOFF',   'Beendet die Kurvenscheibe am Ende des laufenden Zyklus.'),
  ('SYNCWAIT', 'Wartet, bis der Folger mit dem Master synchron ist (Follower_synchronized, Fenster Pn2C4).'))
UPDATE "Commands" SET "Description" = (SELECT "Text" FROM "German" WHERE "German"."Name" = "Commands"."Name")
WHERE "Name" IN (SELECT "Name" FROM "German");
