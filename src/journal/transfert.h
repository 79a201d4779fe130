#pragma once
// Transfert: the in-memory copy of the journal that the main window's grid shows and the
// engine edits while operations run. Owned by the main window; the engine holds a pointer.
//
// It is loaded from the journal table (or the journal and the archive together) and then
// detached: edits stay in memory and every database change is made elsewhere by explicit SQL.
// All rows stay in memory; a filter (Filtre_Journal) and a named index ("TRANSFERT_ID_DESC",
// "MONTANT_TRANSFERT_ASC", ...) decide which rows the view shows and in what order. The sort
// uses raw values, never the displayed text.
//
// Rows are found by Transfert_ID whatever the filter, so the engine never touches the user's
// view to reach its row. An edit, an append or a removal changes one row of the view (changed,
// moved, inserted or removed); only a load, a filter change or an index change resets it.

#include "journal/filtre_journal.h"
#include "journal/ligne_transfert.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>

#include <functional>
#include <vector>

class Transfert : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Source {
        Source_Journal, // the journal table
        Source_Tout,    // the journal and the archive
    };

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

    // Reads the source again (the journal, or the journal and the archive), keeping the
    // filter and the index. False with the database error when the query fails (the copy then
    // keeps its rows).
    bool Charger(Source source, QString *erreur = nullptr);
    bool Recharger_Journal(QString *erreur = nullptr);
    Source source() const { return m_source; }

    void Definir_Filtre(const Filtre_Journal &filtre);
    const Filtre_Journal &Filtre() const { return m_filtre; }

    // "NAME_ASC" / "NAME_DESC"; false (nothing changes) for an unknown name.
    bool Definir_Index(const QString &nom);
    QString Index() const;
    // Field name in capitals of a column ("MONTANT_TRANSFERT"), empty when not sortable.
    static QString Nom_Index_Colonne(int colonne);
    // A click on a column title: NAME_ASC unless already NAME_ASC, then NAME_DESC. Returns
    // the new index name (empty when the column does not sort).
    QString Basculer_Index(int colonne);

    // Rows in view.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    static QString Nom_Champ(int colonne);

    const Ligne_Transfert &Ligne(int rangee) const;
    // Row of the view showing that operation, -1 when hidden by the filter or absent.
    int Rangee_De(int transfert_id) const;

    // Every row of the copy, whatever the filter.
    int Nombre_Total() const { return int(m_par_id.size()); }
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

Q_SIGNALS:
    void Source_Changee(Transfert::Source source);

private:
    enum Cle {
        Cle_Nom_Du_User,
        Cle_Mode_ID,
        Cle_Nom,
        Cle_Numero,
        Cle_Montant,
        Cle_Date_Heure,
        Cle_Ancien,
        Cle_Nouveau,
        Cle_Difference,
        Cle_Status,
        Cle_Message,
        Cle_Payee,
        Cle_Transfert_ID,
    };

    bool avant(int a, int b) const;
    int comparer(const Ligne_Transfert &a, const Ligne_Transfert &b) const;
    void reconstruire_vue();
    int position_vue(int slot) const;
    int position_insertion(int slot) const;
    void completer(Ligne_Transfert &ligne);
    void charger_utilisateurs();
    QVariant affichage(const Ligne_Transfert &l, int colonne) const;
    QVariant brut(const Ligne_Transfert &l, int colonne) const;

    QSqlDatabase m_db;
    Source m_source = Source_Journal;
    Filtre_Journal m_filtre;
    Cle m_cle = Cle_Transfert_ID;
    bool m_desc = true;
    QString m_nom_index = QStringLiteral("TRANSFERT_ID_DESC");

    std::vector<Ligne_Transfert> m_lignes; // every row loaded or appended, removed ones too
    std::vector<char> m_supprimee;
    QHash<int, int> m_par_id;              // Transfert_ID -> slot
    std::vector<int> m_vue;                // slots in view, in index order
    QHash<int, QString> m_utilisateurs;    // User_ID -> Nom
};
