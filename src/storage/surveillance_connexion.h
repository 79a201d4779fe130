#pragma once
// Surveillance_Connexion: notices that the database server went away (a statement failed with
// a lost-server error), writes the driver's text to "Log Gros/Base_De_Donnees.txt", and opens
// the connection again every few seconds until the server answers. Nothing is replayed here:
// the owners of unfinished writes hear Connexion_Retablie and decide.
//
// Created by the session start on the program's connection; tests create one on theirs.

#include <QObject>
#include <QSqlDatabase>
#include <QTimer>

class Surveillance_Connexion : public QObject
{
    Q_OBJECT
public:
    Surveillance_Connexion(QSqlDatabase db, const QString &dossierProgramme, int intervalle_ms = 3000,
                           QObject *parent = nullptr);
    ~Surveillance_Connexion() override;

    bool Perdue() const { return m_perdue; }
    // Tries at once to open the connection again (the timer does it by itself).
    bool Essayer_Reconnexion();

Q_SIGNALS:
    void Connexion_Perdue();
    void Connexion_Retablie();

private:
    void perte(const QString &texte_pilote);
    void journal(const QString &ligne);

    QSqlDatabase m_db;
    QString m_dossier;
    QString m_cle;
    QTimer m_timer;
    bool m_perdue = false;
};
