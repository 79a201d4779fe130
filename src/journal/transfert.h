#pragma once
// Transfert: the in-memory copy of the journal that the main window's grid shows and the
// engine edits while operations run. Owned by the main window; the engine holds a pointer.
//
// It is loaded from the journal table (or the journal and the archive together) and then
// detached: edits stay in memory and every database change is made elsewhere by explicit SQL.
// A load reads only the rows its filter (Filtre_Journal) matches, the condition applied by the
// server; a named index ("TRANSFERT_ID_DESC", "MONTANT_TRANSFERT_ASC", ...) orders the view. The
// sort uses raw values, never the displayed text. Demander_Vue loads on a thread of its own
// (Chargeur_Journal) and swaps the rows in when they come; Charger reads at once. Rows appended
// since the window opened (the engine's operations) survive every load, with their in-memory
// state, so the engine always finds its rows.
//
// The copy also keeps the footer's totals of the rows in view: read with each load, then moved
// by each change of a row, so a transfer never asks the server for them again.
//
// Rows are found by Transfert_ID whatever the filter, so the engine never touches the user's
// view to reach its row. An edit, an append or a removal changes one row of the view (changed,
// moved, inserted or removed); only a load, a filter change or an index change resets it.

#include "journal/contenu_journal.h"
#include "journal/filtre_journal.h"
#include "journal/ligne_transfert.h"
#include "journal/recap.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <vector>

class Chargeur_Journal;
struct Resultat_Journal;

class Transfert : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Source {
        Source_Journal, // the journal table
        Source_Tout,    // the journal and the archive
    };
    // The order of today's view (newest first).
    static inline const QString Index_Du_Jour = QStringLiteral("TRANSFERT_ID_DESC");

    // The grid's columns in their order, then the other fields.
    enum Colonne {
        Col_Image,
        Col_Nom_Du_User_Calcule,
        Col_Mode_Calcule,
        Col_Nom_Calcule,
        Col_Correspondant_Num,
        Col_Montant_Transfert,
        Col_Date_Heure_Calcule,
        Col_Ancien_Credit,
        Col_Nouveau_Credit,
        Col_Difference_Credit,
        Col_Status_Calcule,
        Col_Message_Transfert,
        Col_Operateur_Calcule,
        Nb_Colonnes_Grille,
        Col_Transfert_ID = Nb_Colonnes_Grille,
        Col_Mode_ID,
        Col_Status,
        Col_User_ID,
        Col_Date,
        Col_Heure,
        Col_Supplement,
        Col_Reponse,
        Col_Choix,
        Col_Operation_Payee,
        Col_DateHeure,
        Col_Depanneur_ID,
        Col_Client,
        Col_Client_ID,
        Col_Nom_Du_User,
        Col_Nom,
        Nb_Colonnes,
    };

    enum Role {
        Role_Brut = Qt::UserRole + 1, // the raw value of the cell (number, date, ...)
        Role_Transfert_ID,
        Role_Status,
        Role_Mode_ID,
    };

    explicit Transfert(QSqlDatabase db, QObject *parent = nullptr);
    ~Transfert() override;

    // Reads the rows of the source (the journal, or the journal and the archive) that the
    // filter matches, at once, keeping the filter and the index, with their totals. False with
    // the database error when the query fails (the copy then keeps its rows).
    bool Charger(Source source, QString *erreur = nullptr);
    bool Recharger_Journal(QString *erreur = nullptr);
    Source source() const { return m_source; }

    // The same off the window's thread: the copy keeps its rows until the new ones come, then
    // takes source, filter and index together (Vue_Chargee). A newer request cancels this one.
    // A view of the archive with more than Seuil_Premiere_Page rows shows its first Premiere_Page
    // rows and the server's totals first (Vue_Partielle), then takes the other rows below them
    // (Vue_Chargee, Vue_Continuee()).
    void Demander_Vue(Source source, const Filtre_Journal &filtre, const QString &index);
    // Until every row of the last request is in (a first page may already show).
    bool Chargement_En_Cours() const { return m_attendu; }
    // The view shows only the first page of its rows.
    bool Vue_Partielle_Affichee() const { return m_partielle; }
    // Why the rows in view are not yet all those of the view (a load under way, or a first page
    // whose other rows could not be read), for a print or an export; empty when they are.
    QString Raison_Vue_Incomplete() const;
    // The last load kept the first page in place and added the other rows below it.
    bool Vue_Continuee() const { return m_continuee; }
    void Definir_Premiere_Page(int lignes, int seuil)
    {
        m_premiere_page = lignes;
        m_seuil_premiere_page = seuil;
    }
    static constexpr int Premiere_Page = 1000;
    static constexpr int Seuil_Premiere_Page = 30000;
    // How many loads the copy has taken in (moves with each one).
    quint64 Installations() const { return m_installations; }
    // Runs the event loop until the load in flight is shown; false after delaiMs.
    bool Attendre_Chargement(int delaiMs = 60000);

    // Narrows (or widens) the view over the rows already loaded, without reading.
    void Definir_Filtre(const Filtre_Journal &filtre);
    const Filtre_Journal &Filtre() const { return m_filtre; }

    // Totals of the rows in view (Status 2, 4 and 5 over the journal and the archive).
    const Recap_Journal &Recap() const { return m_recap; }
    // Rows the view holds once complete: the server's count while a first page shows.
    int Nombre_Operations() const { return rowCount() + (m_partielle ? m_absentes : 0); }

    // "NAME_ASC" / "NAME_DESC"; false (nothing changes) for an unknown name.
    bool Definir_Index(const QString &nom);
    QString Index() const;
    // Field name in capitals of a column ("MONTANT_TRANSFERT"), empty when not sortable.
    static QString Nom_Index_Colonne(int colonne);
    // A click on a column title: NAME_ASC unless already NAME_ASC, then NAME_DESC. Returns
    // the new index name (empty when the column does not sort). Up to Seuil_Tri_Local rows in
    // view are sorted here; more are asked of the server in the new order, same condition.
    QString Basculer_Index(int colonne);
    static constexpr int Seuil_Tri_Local = 30000;

    // Rows in view.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    static QString Nom_Champ(int colonne);

    const Ligne_Transfert &Ligne(int rangee) const;
    // The keys of the rows in view, in order: a long job that lets the event loop run finds its
    // rows again by key (Ligne_Par_ID), since the engine may add or change rows meanwhile.
    std::vector<int> Ids_En_Vue() const;
    // Row of the view showing that operation, -1 when hidden by the filter or absent.
    int Rangee_De(int transfert_id) const;

    // Every row of the copy, whatever the filter.
    int Nombre_Total() const { return int(m_c.par_id.size()); }
    const Ligne_Transfert *Ligne_Par_ID(int transfert_id) const;
    void Pour_Chaque_Ligne(const std::function<void(const Ligne_Transfert &)> &f) const;

    // Appends a row (its look-ups and calculated fields are filled here). False when the
    // Transfert_ID is already in the copy.
    bool Ajouter_Ligne(Ligne_Transfert ligne);
    // Changes one row found by Transfert_ID; false when absent. Calculated fields follow.
    bool Modifier_Ligne(int transfert_id, const std::function<void(Ligne_Transfert &)> &modifier);
    bool Supprimer_Ligne(int transfert_id);
    // Reads the stored state of one row again (status, message, balances, paid mark): after an
    // action that found the row changed or gone on another station. A row no longer stored
    // leaves the copy. False when the database cannot be read.
    bool Recharger_Ligne(int transfert_id, QString *erreur = nullptr);
    // Rows another station inserted, changed or removed (transferts), as now stored (lignes,
    // from the source in view; absent: gone from it). Each changes one row of the view; a new
    // row enters only when the filter accepts it; the operations this session's engine
    // is running are left to it.
    void Appliquer_Changements(const QList<int> &transferts, const Lignes_Journal &lignes);

Q_SIGNALS:
    void Source_Changee(Transfert::Source source);
    // A load was asked (Chargement_Commence) and is now shown, or failed with erreur.
    void Chargement_Commence();
    void Vue_Partielle();
    void Vue_Chargee(bool ok, const QString &erreur);
    // The totals of the rows in view changed.
    void Recap_Change();

private:
    void installer(Source source, const Filtre_Journal &filtre, const Ordre_Journal &ordre, const QString &index,
                   Contenu_Journal contenu, const Recap_Journal &recap);
    void resultat(const Resultat_Journal &r);
    bool continuer(Contenu_Journal &contenu, const Recap_Journal &recap);
    bool ajouter(Ligne_Transfert ligne, bool de_la_session);
    std::vector<Ligne_Transfert> lignes_prioritaires() const;
    void compter(const Ligne_Transfert &l, int signe);
    void reconstruire_vue();
    void completer(Ligne_Transfert &ligne);
    void charger_utilisateurs();
    QVariant affichage(const Ligne_Transfert &l, int colonne) const;
    QVariant brut(const Ligne_Transfert &l, int colonne) const;

    QSqlDatabase m_db;
    Source m_source = Source_Journal;
    Filtre_Journal m_filtre;
    Ordre_Journal m_ordre;
    QString m_nom_index = QStringLiteral("TRANSFERT_ID_DESC");
    Recap_Journal m_recap;

    Contenu_Journal m_c;
    QHash<int, QString> m_utilisateurs;    // User_ID -> Nom
    QSet<int> m_session;                   // rows appended since the window opened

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
    // A first page in view: the rows it does not hold yet, and the request it answers.
    bool m_partielle = false;
    int m_absentes = 0;
    quint64 m_numero_partiel = 0;
    bool m_continuee = false;
};
