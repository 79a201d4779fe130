#pragma once
// Journal_Lignes: the rows of the in-memory copy of the journal, apart from any table model.
// It holds the rows (Contenu_Journal), the filter and index of the view, the footer's running
// totals, the rows this session appended, and the loads: Charger reads at once, Demander_Vue
// off the window's thread (Chargeur_Journal). Re-reads of single rows also run off the window's
// thread and are applied in the order they were asked. A model over it (Transfert) hears each
// change of the rows in view through Suivi_Journal_Lignes, before and after it.
//
// It is loaded from the journal table (or the journal and the archive together) and then
// detached: edits stay in memory and every database change is made elsewhere by explicit SQL.
// Rows appended since the window opened (the engine's operations) survive every load, with
// their in-memory state, so the engine always finds its rows, by Transfert_ID whatever the
// filter.

#include "journal/contenu_journal.h"
#include "journal/filtre_journal.h"
#include "journal/ligne_transfert.h"
#include "journal/recap.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Chargeur_Journal;
struct Resultat_Journal;

// The changes of the rows in view, each announced before and after it is made.
class Suivi_Journal_Lignes
{
public:
    virtual ~Suivi_Journal_Lignes() = default;
    virtual void Avant_Remise() = 0; // every row in view may change
    virtual void Apres_Remise() = 0;
    virtual void Avant_Insertion(int premiere, int derniere) = 0;
    virtual void Apres_Insertion() = 0;
    virtual void Avant_Retrait(int rangee) = 0;
    virtual void Apres_Retrait() = 0;
    // The row at de goes before the row now at vers (vers == de + 1 or beyond: after it).
    virtual void Avant_Deplacement(int de, int vers) = 0;
    virtual void Apres_Deplacement() = 0;
    virtual void Rangee_Changee(int rangee) = 0;
};

class Journal_Lignes : public QObject
{
    Q_OBJECT
public:
    enum Source {
        Source_Journal, // the journal table
        Source_Tout,    // the journal and the archive
    };

    explicit Journal_Lignes(QSqlDatabase db, QObject *parent = nullptr);
    ~Journal_Lignes() override;

    void Definir_Suivi(Suivi_Journal_Lignes *suivi) { m_suivi = suivi; }

    // Reads the rows the filter matches at once, keeping filter and index, with their totals.
    // False with the database error when the query fails (the rows stay).
    bool Charger(Source source, QString *erreur = nullptr);
    Source source() const { return m_source; }

    // The same off the window's thread (see Transfert::Demander_Vue).
    void Demander_Vue(Source source, const Filtre_Journal &filtre, const QString &index);
    bool Chargement_En_Cours() const { return m_attendu; }
    bool Vue_Partielle_Affichee() const { return m_partielle; }
    QString Raison_Vue_Incomplete() const;
    bool Vue_Continuee() const { return m_continuee; }
    static constexpr int Premiere_Page = 1000;
    static constexpr int Seuil_Premiere_Page = 30000;
    void Definir_Premiere_Page(int lignes, int seuil)
    {
        m_premiere_page = lignes;
        m_seuil_premiere_page = seuil;
    }
    quint64 Installations() const { return m_installations; }
    // Index name of the load in flight, or of the view when none is.
    QString Index_Attendu() const { return m_attendu ? m_index_demande : m_nom_index; }
    Source Source_Attendue() const { return m_attendu ? m_source_demandee : m_source; }
    const Filtre_Journal &Filtre_Attendu() const { return m_attendu ? m_filtre_demande : m_filtre; }

    void Definir_Filtre(const Filtre_Journal &filtre);
    const Filtre_Journal &Filtre() const { return m_filtre; }
    bool Definir_Index(const QString &nom);
    QString Index() const { return m_nom_index; }

    const Recap_Journal &Recap() const { return m_recap; }
    int Nombre_Operations() const { return Nombre_En_Vue() + (m_partielle ? m_absentes : 0); }

    int Nombre_En_Vue() const { return int(m_c.vue.size()); }
    const Ligne_Transfert &Ligne(int rangee) const { return m_c.lignes[size_t(m_c.vue[size_t(rangee)])]; }
    std::vector<int> Ids_En_Vue() const;
    int Rangee_De(int transfert_id) const;
    int Nombre_Total() const { return int(m_c.par_id.size()); }
    const Ligne_Transfert *Ligne_Par_ID(int transfert_id) const
    {
        const int slot = m_c.par_id.value(transfert_id, -1);
        return slot < 0 ? nullptr : &m_c.lignes[size_t(slot)];
    }
    void Pour_Chaque_Ligne(const std::function<void(const Ligne_Transfert &)> &f) const;

    bool Ajouter_Ligne(Ligne_Transfert ligne);
    bool Modifier_Ligne(int transfert_id, const std::function<void(Ligne_Transfert &)> &modifier);
    bool Supprimer_Ligne(int transfert_id);
    // Asks the stored state of one row again, off the window's thread; applied when it comes,
    // re-reads in the order they were asked (Ligne_Relue). With erreur, the caller needs the
    // stored state to decide: the row is read by key at once and applied before the return
    // (false with erreur when it could not be read).
    bool Recharger_Ligne(int transfert_id, QString *erreur = nullptr);
    // Re-reads asked and not yet applied.
    int Relectures_En_Cours() const { return int(m_relectures.size()); }
    void Appliquer_Changements(const QList<int> &transferts, const Lignes_Journal &lignes);

    // Runs the event loop until the load in flight is shown; false after delaiMs.
    bool Attendre_Chargement(int delaiMs);

Q_SIGNALS:
    void Source_Changee(Journal_Lignes::Source source);
    void Chargement_Commence();
    void Vue_Partielle();
    void Vue_Chargee(bool ok, const QString &erreur);
    void Recap_Change();
    // A re-read asked by Recharger_Ligne was applied (ok), or could not be made (erreur).
    void Ligne_Relue(int transfert_id, bool ok, const QString &erreur);

private:
    struct Relecture;
    void installer(Source source, const Filtre_Journal &filtre, const Ordre_Journal &ordre, const QString &index,
                   Contenu_Journal contenu, const Recap_Journal &recap);
    void resultat(const Resultat_Journal &r);
    bool continuer(Contenu_Journal &contenu, const Recap_Journal &recap);
    bool ajouter(Ligne_Transfert ligne, bool de_la_session);
    // Puts a stored row into the view at its place in the index order.
    void montrer(int slot);
    std::vector<Ligne_Transfert> lignes_prioritaires() const;
    void compter(const Ligne_Transfert &l, int signe);
    void toucher(int transfert_id);
    void lire_en_fond(quint64 numero, const std::shared_ptr<Relecture> &r);
    void relecture_lue(quint64 numero, std::shared_ptr<Relecture> lue);
    void appliquer_relectures();
    void appliquer_etat(const Relecture &r);
    void completer(Ligne_Transfert &ligne);
    void jeter(Contenu_Journal &ancien);

    QSqlDatabase m_db;
    Suivi_Journal_Lignes *m_suivi = nullptr;
    Source m_source = Source_Journal;
    Filtre_Journal m_filtre;
    Ordre_Journal m_ordre;
    QString m_nom_index = QStringLiteral("TRANSFERT_ID_DESC");
    Recap_Journal m_recap;

    Contenu_Journal m_c;
    QHash<int, QString> m_utilisateurs; // User_ID -> Nom
    QSet<int> m_session;                // rows appended since the window opened

    // The load in flight: what it was asked for, and the rows touched since it was asked.
    std::unique_ptr<Chargeur_Journal> m_chargeur;
    bool m_attendu = false;
    Source m_source_demandee = Source_Journal;
    Filtre_Journal m_filtre_demande;
    QString m_index_demande;
    QSet<int> m_touchees;
    quint64 m_installations = 0;
    int m_premiere_page = Premiere_Page;
    int m_seuil_premiere_page = Seuil_Premiere_Page;
    quint64 m_numero_demande = 0;
    bool m_partielle = false;
    int m_absentes = 0;
    quint64 m_numero_partiel = 0;
    bool m_continuee = false;

    // Re-reads of single rows, in the order asked; each is applied once it and all those
    // before it are in. A row edited here after its re-read was asked is read once more.
    std::deque<std::pair<quint64, std::shared_ptr<Relecture>>> m_relectures;
    QHash<int, int> m_relues_en_cours; // Transfert_ID -> re-reads of it in flight
    quint64 m_numero_relecture = 0;
    bool m_application = false; // a re-read is being applied
};
