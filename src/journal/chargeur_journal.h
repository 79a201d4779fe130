#pragma once
// Chargeur_Journal: loads the journal copy's rows and the footer's totals on a thread of its
// own, with a database connection of its own, so that the window's thread (which also drives
// the modems) never waits for the server. A request names the tables, the filter and the index;
// the answer comes back on the caller's thread as a ready Contenu_Journal (rows indexed and
// sorted) and the totals of the same condition. A newer request cancels an older one: the
// server stops its statement (KILL QUERY on the caller's connection), its rows stop being read
// and its answer is never delivered.

#include "journal/contenu_journal.h"
#include "journal/recap.h"

#include <QObject>
#include <QSqlDatabase>
#include <QThread>

#include <atomic>
#include <memory>

struct Demande_Journal
{
    bool avecArchive = false;
    Filtre_Journal filtre;
    QString index = QStringLiteral("TRANSFERT_ID_DESC");
    // Rows of the copy that win over what the server holds (the engine's rows in progress).
    std::vector<Ligne_Transfert> prioritaires;
    // > 0: when more than seuil_premiere_page rows match, the first premiere_page rows in order
    // and the server's totals are sent first (a partial answer), then all of them.
    int premiere_page = 0;
    int seuil_premiere_page = 0;
    // The settings of the caller's connection when asked (set by Demander).
    QString empreinte;
};

struct Resultat_Journal
{
    quint64 numero = 0;
    bool ok = false;
    bool partiel = false; // the first page only; the whole answer follows
    QString erreur;
    std::shared_ptr<Contenu_Journal> contenu;
    Recap_Journal recap;
};

// Totals of a load under its filter: summed from the rows in view, plus the archive's asked of
// the server when only the journal was read.
Recap_Journal Totaux_Journal(QSqlDatabase db, bool avecArchive, const Filtre_Journal &filtre,
                             const Contenu_Journal &contenu);

class Chargeur_Journal : public QObject
{
    Q_OBJECT
public:
    // modele: the connection whose settings the loader's own connection copies.
    explicit Chargeur_Journal(QSqlDatabase modele, QObject *parent = nullptr);
    ~Chargeur_Journal() override;

    // Starts a load; returns its number. Any load in flight is cancelled.
    quint64 Demander(Demande_Journal demande);
    void Annuler();
    bool Occupe() const { return m_attendu != 0; }

    // Frees a content on the loader's thread (a large one takes a while to free).
    void Jeter(std::shared_ptr<Contenu_Journal> contenu);

Q_SIGNALS:
    void Termine(const Resultat_Journal &resultat);

private:
    class Travailleur;
    void arreter_requete();
    void livrer(Resultat_Journal r);

    QSqlDatabase m_modele;
    QThread m_thread;
    Travailleur *m_travailleur = nullptr;
    std::shared_ptr<std::atomic<quint64>> m_dernier;
    std::shared_ptr<std::atomic<qint64>> m_connexion_serveur; // the loader's connection id
    quint64 m_attendu = 0;
};
