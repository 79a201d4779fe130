#pragma once
// Serveur_Local: the program's own MariaDB server, for a station that is the server. Its data
// folder is "mysql/data" under the program folder; its socket, pid file and error log sit in
// "mysql" next to it. The first start initialises the folder (system tables, the creation
// script compiled into the program, the connection account of [Base]). "Already running" means
// the pid file names a live mariadbd of this data folder; nothing else is ever signalled.
//
// Created by the start sequence of the program (and by the test support, which runs one per
// test process). By default the server is detached: it outlives the program, which stops it
// at exit only when no other station uses it.

#include "storage/parametres.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

// The message of a database port held by another program, naming the setting to change
// (Port of [Base] in the folder's Parametre_Gros.ini). serveur: "address:port" when a client
// station found the port answering as no database server; empty when this station's own
// server could not take the port.
QString Message_Port_Occupe(int port, const QString &dossierProgramme, const QString &serveur = QString());

class Serveur_Local
{
public:
    Serveur_Local(const QString &dossierProgramme, const Parametres_Base &base);
    ~Serveur_Local();

    Serveur_Local(const Serveur_Local &) = delete;
    Serveur_Local &operator=(const Serveur_Local &) = delete;

    // Starts the server (initialising its data folder the first time) and waits until it
    // accepts connections. True at once when this folder's server already runs. False with a
    // French message when the port is taken or the server does not come up.
    bool Demarrer(QString *erreur);

    // SIGTERM to this folder's server and wait for it to end. True when no server of this
    // folder runs any more.
    bool Arreter();

    // True when this folder's database was made (its data folder is initialised).
    bool Existe() const;

    QString Socket() const;
    int Port() const;
    bool En_Marche() const;

    // Pid of this folder's live server, 0 when none.
    qint64 Pid() const;

    QString Dossier_Donnees() const;
    QString Fichier_Pid() const;
    QString Journal_Erreurs() const;
    // The server's temporary folder (<program>/mysql/tmp), created at each start when missing.
    QString Dossier_Temporaire() const;

    // Extra server options, given to the initialisation and to every start
    // (tests shrink the redo log and relax flushing).
    void Definir_Options_Supplementaires(const QStringList &options);
    // Tied to this process: the server is a child that receives SIGTERM if this process dies
    // (test servers). Default: detached.
    void Definir_Lie_Au_Processus(bool lie);
    // Bounds of the waits, in milliseconds. A server that replays its log after a power cut is
    // waited for as long as it lives, beyond the start's bound.
    void Definir_Delais(int demarrageMs, int arretMs);
    // Told during the wait for the server, about every 50 ms: the sentence to show (a recovery
    // after a power cut), empty otherwise. Lets a window stay painted.
    void Definir_Suivi(std::function<void(const QString &)> suivi);

    // True when these lines of the server's log say InnoDB recovers after an abrupt stop.
    static bool Recuperation_En_Cours(const QString &journal);
    static QString Message_Recuperation();

    // Socket path of the server of a program folder: "mysql/mariadbd.sock" under it, or a
    // short path in the runtime folder when that one is too long for a unix socket.
    static QString Chemin_Socket(const QString &dossierProgramme);

    // True when something already listens on address:port (address "0.0.0.0" = any).
    static bool Port_Occupe(const QString &adresse, int port);

private:
    bool initialiser(QString *erreur);
    bool lancer(QString *erreur);
    bool attendrePret(qint64 pid, QString *erreur);
    QStringList optionsCommunes() const;
    QString finJournal() const;
    QString journalDepuis(qint64 position) const;

    QString m_dossier;      // program folder, absolute
    QString m_dossierMysql; // <program>/mysql
    Parametres_Base m_base;
    QStringList m_options;
    bool m_lie = false;
    int m_delaiDemarrage = 60000;
    int m_delaiArret = 60000;
    std::unique_ptr<QProcess> m_processus; // only when tied to this process
    std::function<void(const QString &)> m_suivi;
    qint64 m_tailleJournalAuLancement = 0;
};
