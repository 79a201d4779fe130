-- Korvane Gros: creation of the database Korvane_Gros.
-- Runs unchanged in the mariadb client ("mariadb < creation.sql") on a server started with
-- lower_case_table_names=1. Holds no account and no password: the program creates its
-- connection account when it initialises its own data folder.
-- The column definitions are exactly those the login upgrades produce (types, defaults,
-- order), so an upgraded database and a new one have the same schema.

CREATE DATABASE IF NOT EXISTS Korvane_Gros CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
USE Korvane_Gros;

-- The journal: one row per operation.
CREATE TABLE transfert_table (
  Transfert_ID int(11) NOT NULL AUTO_INCREMENT,
  Mode_ID int(11) DEFAULT NULL,
  Correspondant_Num varchar(15) DEFAULT NULL,
  Nom varchar(20) DEFAULT NULL,
  Montant_Transfert double DEFAULT NULL,
  Message_Transfert varchar(255) DEFAULT NULL,
  User_ID int(11) DEFAULT NULL,
  Status int(11) DEFAULT NULL,
  Date date DEFAULT NULL,
  Heure time DEFAULT NULL,
  Ancien_Credit double DEFAULT NULL,
  Supplement double DEFAULT NULL,
  Reponse int(11) DEFAULT NULL,
  Nouveau_Credit double DEFAULT NULL,
  Choix varchar(255) DEFAULT NULL,
  Operation_Payee int(1) DEFAULT 0,
  DateHeure varchar(25) DEFAULT NULL,
  Depanneur_ID int(11) DEFAULT NULL,
  Poste varchar(80) DEFAULT NULL,
  Client_Debite int(11) DEFAULT NULL,
  Depanneur_Debite int(11) DEFAULT NULL,
  Requete_Envoyee tinyint(1) NOT NULL DEFAULT 0,
  Envoi_Le datetime(3) DEFAULT NULL,
  Verification int(11) NOT NULL DEFAULT 0,
  Ecart double DEFAULT NULL,
  Regle_Par int(11) DEFAULT NULL,
  Regle_Le datetime DEFAULT NULL,
  Remplacee_Par int(11) DEFAULT NULL,
  Supprimee tinyint(1) NOT NULL DEFAULT 0,
  Message_Initial varchar(255) DEFAULT NULL,
  PRIMARY KEY (Transfert_ID),
  KEY Date (Date),
  KEY Correspondant_Num (Correspondant_Num),
  KEY Numero_Date (Correspondant_Num, Date),
  KEY Status (Status),
  KEY Operation_Payee (Operation_Payee),
  KEY Depanneur_ID (Depanneur_ID),
  KEY Statistiques (Date, Status, Correspondant_Num, Montant_Transfert, Supplement),
  KEY Ventes_Numero (Correspondant_Num, Date, Status, Montant_Transfert)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Journal rows older than 30 days: same columns in the same order, the key kept as it was.
CREATE TABLE transfert_archive_table (
  Transfert_ID int(11) NOT NULL,
  Mode_ID int(11) DEFAULT NULL,
  Correspondant_Num varchar(15) DEFAULT NULL,
  Nom varchar(20) DEFAULT NULL,
  Montant_Transfert double DEFAULT NULL,
  Message_Transfert varchar(255) DEFAULT NULL,
  User_ID int(11) DEFAULT NULL,
  Status int(11) DEFAULT NULL,
  Date date DEFAULT NULL,
  Heure time DEFAULT NULL,
  Ancien_Credit double DEFAULT NULL,
  Supplement double DEFAULT NULL,
  Reponse int(11) DEFAULT NULL,
  Nouveau_Credit double DEFAULT NULL,
  Choix varchar(255) DEFAULT NULL,
  Operation_Payee int(1) DEFAULT 0,
  DateHeure varchar(25) DEFAULT NULL,
  Depanneur_ID int(11) DEFAULT NULL,
  Poste varchar(80) DEFAULT NULL,
  Client_Debite int(11) DEFAULT NULL,
  Depanneur_Debite int(11) DEFAULT NULL,
  Requete_Envoyee tinyint(1) NOT NULL DEFAULT 0,
  Envoi_Le datetime(3) DEFAULT NULL,
  Verification int(11) NOT NULL DEFAULT 0,
  Ecart double DEFAULT NULL,
  Regle_Par int(11) DEFAULT NULL,
  Regle_Le datetime DEFAULT NULL,
  Remplacee_Par int(11) DEFAULT NULL,
  Supprimee tinyint(1) NOT NULL DEFAULT 0,
  Message_Initial varchar(255) DEFAULT NULL,
  PRIMARY KEY (Transfert_ID),
  KEY Date (Date),
  KEY Correspondant_Num (Correspondant_Num),
  KEY Numero_Date (Correspondant_Num, Date),
  KEY Status (Status),
  KEY Operation_Payee (Operation_Payee),
  KEY Depanneur_ID (Depanneur_ID),
  KEY Statistiques (Date, Status, Correspondant_Num, Montant_Transfert, Supplement),
  KEY Ventes_Numero (Correspondant_Num, Date, Status, Montant_Transfert)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Every balance read on a telephone, stamped by the server: the evening check of each
-- telephone compares the first and the last reading of a day with what the journal explains.
CREATE TABLE lecture_credit_table (
  Lecture_ID int(11) NOT NULL AUTO_INCREMENT,
  Operateur int(11) NOT NULL,
  Lu_Le datetime(3) NOT NULL,
  Credit double DEFAULT NULL,
  Bonus double DEFAULT NULL,
  Chiffre double DEFAULT NULL,
  Poste varchar(80) DEFAULT NULL,
  Texte_Non_Lu varchar(255) DEFAULT NULL,
  PRIMARY KEY (Lecture_ID),
  KEY Operateur_Lu_Le (Operateur, Lu_Le)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Customers buying on credit; Credit is what they owe.
CREATE TABLE client_table (
  Client_ID int(11) NOT NULL AUTO_INCREMENT,
  Nom varchar(100) DEFAULT NULL,
  Credit double DEFAULT 0,
  DateHeure varchar(25) DEFAULT NULL,
  PRIMARY KEY (Client_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A number belongs to at most one customer.
CREATE TABLE client_numero_table (
  Client_ID int(11) NOT NULL,
  Numero_Tel varchar(10) NOT NULL DEFAULT '',
  PRIMARY KEY (Client_ID, Numero_Tel),
  UNIQUE KEY Numero_Tel (Numero_Tel)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Sub-resellers.
CREATE TABLE depanneur_table (
  Depanneur_ID int(11) NOT NULL AUTO_INCREMENT,
  Nom varchar(100) DEFAULT NULL,
  Credit double DEFAULT 0,
  DateHeure varchar(25) DEFAULT NULL,
  PRIMARY KEY (Depanneur_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Payments received. Client_ID holds a Depanneur_ID when Versement_Depanneur is 1. A payment of
-- an old database still to be classified (2) keeps in Client_A_Classer the customer its id named
-- once namesakes were merged.
CREATE TABLE versement_table (
  Versement_ID int(11) NOT NULL AUTO_INCREMENT,
  User_ID int(11) DEFAULT NULL,
  Client_ID int(11) DEFAULT NULL,
  Date date DEFAULT NULL,
  Montant double DEFAULT NULL,
  DateHeure varchar(24) DEFAULT NULL,
  Versement_Depanneur tinyint(1) NOT NULL DEFAULT 0,
  Client_A_Classer int(11) DEFAULT NULL,
  PRIMARY KEY (Versement_ID),
  KEY Client_ID (Client_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Logins. PassWord holds an argon2id string; UserName is unique without regard to case.
CREATE TABLE user_table (
  User_ID int(11) NOT NULL AUTO_INCREMENT,
  Nom varchar(50) DEFAULT NULL,
  UserName varchar(50) COLLATE utf8mb4_unicode_ci DEFAULT NULL,
  PassWord varchar(255) DEFAULT NULL,
  Type_ID int(11) DEFAULT NULL,
  Actif int(11) DEFAULT 1,
  PRIMARY KEY (User_ID),
  UNIQUE KEY UserName (UserName)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Fee schedule: an amount from Montant_Du to Montant_Au carries the fee Montant.
CREATE TABLE supplement_table (
  Montant_Du int(11) NOT NULL DEFAULT 0,
  Montant_Au int(11) DEFAULT NULL,
  Montant int(11) DEFAULT NULL,
  PRIMARY KEY (Montant_Du)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT INTO supplement_table (Montant_Du, Montant_Au, Montant) VALUES (0, 1000000, 10);

-- The shop's own particulars: one row. The logo is a JPEG picture.
CREATE TABLE informations_personnelles_table (
  Point_Vente_Djezzy varchar(255) DEFAULT NULL,
  Distributeur_Djezzy varchar(255) DEFAULT NULL,
  Point_Vente_Mobilis varchar(255) DEFAULT NULL,
  Distributeur_Mobilis varchar(255) DEFAULT NULL,
  Point_Vente_Ooredoo varchar(255) DEFAULT NULL,
  Distributeur_Ooredoo varchar(255) DEFAULT NULL,
  Raison_Sociale varchar(100) DEFAULT NULL,
  Adresse varchar(100) DEFAULT NULL,
  RC varchar(50) DEFAULT NULL,
  IDentFisc varchar(50) DEFAULT NULL,
  ART varchar(50) DEFAULT NULL,
  Wilaya_ID int(11) DEFAULT NULL,
  Ville varchar(50) DEFAULT NULL,
  Tel varchar(15) DEFAULT NULL,
  Fax varchar(15) DEFAULT NULL,
  Email varchar(50) DEFAULT NULL,
  Postal_Code varchar(6) DEFAULT NULL,
  logo mediumblob DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT INTO informations_personnelles_table
  (Point_Vente_Djezzy, Distributeur_Djezzy, Point_Vente_Mobilis, Distributeur_Mobilis,
   Point_Vente_Ooredoo, Distributeur_Ooredoo, Raison_Sociale, Adresse, RC, IDentFisc, ART,
   Wilaya_ID, Ville, Tel, Fax, Email, Postal_Code, logo)
VALUES ('', '', '', '', '', '', '', 'Alger', '', '', '', 16, 'Alger', '', '', '', '16000', NULL);

-- Operator offers: created and checked at login, not otherwise used.
CREATE TABLE offre_table (
  Operateur int(11) NOT NULL DEFAULT 0,
  Reponse varchar(6) NOT NULL DEFAULT '',
  Offre varchar(255) DEFAULT NULL,
  Cote int(11) DEFAULT NULL,
  Date date DEFAULT NULL,
  Nombre int(11) DEFAULT NULL,
  Montant int(11) DEFAULT NULL,
  Supplement double DEFAULT NULL,
  Puce_ID int(11) NOT NULL,
  PRIMARY KEY (Operateur, Reponse, Puce_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The 48 wilayas (provinces).
CREATE TABLE wilaya_table (
  Wilaya_ID int(11) NOT NULL,
  Wilaya_Nom varchar(50) DEFAULT NULL,
  PRIMARY KEY (Wilaya_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT INTO wilaya_table (Wilaya_ID, Wilaya_Nom) VALUES
  (1, 'Adrar'), (2, 'Chlef'), (3, 'Laghouat'), (4, 'Oum-El-Bouaghi'), (5, 'Batna'),
  (6, 'Bejaia'), (7, 'Biskra'), (8, 'Bechar'), (9, 'Blida'), (10, 'Bouira'),
  (11, 'Tamanrasset'), (12, 'Tebessa'), (13, 'Tlemcen'), (14, 'Tiaret'), (15, 'Tizi-Ouzou'),
  (16, 'Alger'), (17, 'Djelfa'), (18, 'Jijel'), (19, 'Setif'), (20, 'Saida'),
  (21, 'Skikda'), (22, 'Sidi-Bel-Abbes'), (23, 'Annaba'), (24, 'Guelma'), (25, 'Constantine'),
  (26, 'Medea'), (27, 'Mostaganem'), (28, 'M''Sila'), (29, 'Mascara'), (30, 'Ouargla'),
  (31, 'Oran'), (32, 'El-Bayadh'), (33, 'Illizi'), (34, 'Bordj-Bou-Arreridj'), (35, 'Boumerdes'),
  (36, 'El-Tarf'), (37, 'Tindouf'), (38, 'Tissemsilt'), (39, 'El-Oued'), (40, 'Khenchela'),
  (41, 'Souk-Ahras'), (42, 'Tipaza'), (43, 'Mila'), (44, 'Ain-Defla'), (45, 'Naama'),
  (46, 'Ain-Temouchent'), (47, 'Ghardaia'), (48, 'Relizane');

-- Every insert, change or removal of a journal row, in order: the other stations read what
-- changed since their last look instead of the whole journal. Its triggers are made at the
-- program's first start, by the program's account (a trigger runs as the account that made it).
CREATE TABLE journal_changements (
  Changement_ID bigint(20) NOT NULL AUTO_INCREMENT,
  Transfert_ID int(11) NOT NULL,
  PRIMARY KEY (Changement_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Every change of a customer's or sub-reseller's debt, never rewritten: a debt equals the sum
-- of its movements. Filled by triggers on client_table and depanneur_table, made (with the
-- triggers that refuse to change a movement) at the program's first start by its own account.
CREATE TABLE mouvement_dette_table (
  Mouvement_ID bigint(20) NOT NULL AUTO_INCREMENT,
  Depanneur tinyint(1) NOT NULL DEFAULT 0,
  Compte_ID int(11) NOT NULL,
  Montant double NOT NULL,
  Credit_Apres double NOT NULL,
  Raison varchar(100) NOT NULL,
  Transfert_ID int(11) DEFAULT NULL,
  Versement_ID int(11) DEFAULT NULL,
  User_ID int(11) DEFAULT NULL,
  Utilisateur_Base varchar(200) DEFAULT NULL,
  Poste varchar(80) DEFAULT NULL,
  Le datetime(3) NOT NULL,
  Motif varchar(255) DEFAULT NULL,
  PRIMARY KEY (Mouvement_ID),
  KEY Compte_Le (Depanneur, Compte_ID, Le),
  KEY Raison_Le (Raison, Le)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The number of the last upgrade step this database ran. This script makes the schema of step
-- 15; the program's first start runs the steps above it (the triggers, made by its own account).
CREATE TABLE version_schema (
  Cle tinyint(4) NOT NULL DEFAULT 1,
  Version int(11) NOT NULL,
  Mise_A_Jour_Le datetime DEFAULT NULL,
  Poste varchar(80) DEFAULT NULL,
  PRIMARY KEY (Cle)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT INTO version_schema (Cle, Version, Mise_A_Jour_Le) VALUES (1, 15, NOW());
