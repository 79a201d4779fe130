#pragma once
// Transfert: the table model of the main window's grid over the journal copy's rows
// (Journal_Lignes, which it owns): the columns, their texts and raw values, and the sort asked
// by a click on a column title. The engine and the windows reach the rows through it; its
// methods about rows pass to the store. The sort uses raw values, never the displayed text.
//
// A load reads only the rows its filter (Filtre_Journal) matches, the condition applied by the
// server; a named index ("TRANSFERT_ID_DESC", "MONTANT_TRANSFERT_ASC", ...) orders the view.
// Demander_Vue loads off the window's thread and swaps the rows in when they come; Charger
// reads at once. The footer's totals of the rows in view are read with each load, then moved by
// each change of a row. An edit, an append or a removal changes one row of the view (changed,
// moved, inserted or removed); only a load, a filter change or an index change resets it.

#include "journal/journal_lignes.h"

#include <QAbstractTableModel>

class Transfert : public QAbstractTableModel, private Suivi_Journal_Lignes
{
    Q_OBJECT
public:
    using Source = Journal_Lignes::Source;
    static constexpr Source Source_Journal = Journal_Lignes::Source_Journal; // the journal table
    static constexpr Source Source_Tout = Journal_Lignes::Source_Tout;       // journal and archive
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

    // The rows under the model.
    Journal_Lignes &Lignes() { return m_lignes; }
    const Journal_Lignes &Lignes() const { return m_lignes; }

    // Reads the rows of the source (the journal, or the journal and the archive) that the
    // filter matches, at once, keeping the filter and the index, with their totals. False with
    // the database error when the query fails (the copy then keeps its rows).
    bool Charger(Source source, QString *erreur = nullptr) { return m_lignes.Charger(source, erreur); }
    bool Recharger_Journal(QString *erreur = nullptr) { return Charger(source(), erreur); }
    Source source() const { return m_lignes.source(); }

    // The same off the window's thread: the copy keeps its rows until the new ones come, then
    // takes source, filter and index together (Vue_Chargee). A newer request cancels this one.
    // A view of the archive with more than Seuil_Premiere_Page rows shows its first Premiere_Page
    // rows and the server's totals first (Vue_Partielle), then takes the other rows below them
    // (Vue_Chargee, Vue_Continuee()).
    void Demander_Vue(Source source, const Filtre_Journal &filtre, const QString &index)
    {
        m_lignes.Demander_Vue(source, filtre, index);
    }
    // Until every row of the last request is in (a first page may already show).
    bool Chargement_En_Cours() const { return m_lignes.Chargement_En_Cours(); }
    // The view shows only the first page of its rows.
    bool Vue_Partielle_Affichee() const { return m_lignes.Vue_Partielle_Affichee(); }
    // Why the rows in view are not yet all those of the view (a load under way, or a first page
    // whose other rows could not be read), for a print or an export; empty when they are.
    QString Raison_Vue_Incomplete() const { return m_lignes.Raison_Vue_Incomplete(); }
    // The last load kept the first page in place and added the other rows below it.
    bool Vue_Continuee() const { return m_lignes.Vue_Continuee(); }
    void Definir_Premiere_Page(int lignes, int seuil) { m_lignes.Definir_Premiere_Page(lignes, seuil); }
    static constexpr int Premiere_Page = Journal_Lignes::Premiere_Page;
    static constexpr int Seuil_Premiere_Page = Journal_Lignes::Seuil_Premiere_Page;
    // How many loads the copy has taken in (moves with each one).
    quint64 Installations() const { return m_lignes.Installations(); }
    // Runs the event loop until the load in flight is shown; false after delaiMs.
    bool Attendre_Chargement(int delaiMs = 60000) { return m_lignes.Attendre_Chargement(delaiMs); }

    // Narrows (or widens) the view over the rows already loaded, without reading.
    void Definir_Filtre(const Filtre_Journal &filtre) { m_lignes.Definir_Filtre(filtre); }
    const Filtre_Journal &Filtre() const { return m_lignes.Filtre(); }

    // Totals of the rows in view (Status 2, 4 and 5 over the journal and the archive).
    const Recap_Journal &Recap() const { return m_lignes.Recap(); }
    // Rows the view holds once complete: the server's count while a first page shows.
    int Nombre_Operations() const { return m_lignes.Nombre_Operations(); }

    // "NAME_ASC" / "NAME_DESC"; false (nothing changes) for an unknown name.
    bool Definir_Index(const QString &nom) { return m_lignes.Definir_Index(nom); }
    QString Index() const { return m_lignes.Index(); }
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

    const Ligne_Transfert &Ligne(int rangee) const { return m_lignes.Ligne(rangee); }
    // The keys of the rows in view, in order: a long job that lets the event loop run finds its
    // rows again by key (Ligne_Par_ID), since the engine may add or change rows meanwhile.
    std::vector<int> Ids_En_Vue() const { return m_lignes.Ids_En_Vue(); }
    // Row of the view showing that operation, -1 when hidden by the filter or absent.
    int Rangee_De(int transfert_id) const { return m_lignes.Rangee_De(transfert_id); }

    // Every row of the copy, whatever the filter.
    int Nombre_Total() const { return m_lignes.Nombre_Total(); }
    const Ligne_Transfert *Ligne_Par_ID(int transfert_id) const { return m_lignes.Ligne_Par_ID(transfert_id); }
    void Pour_Chaque_Ligne(const std::function<void(const Ligne_Transfert &)> &f) const
    {
        m_lignes.Pour_Chaque_Ligne(f);
    }

    // Appends a row (its calculated fields are filled here, the look-ups it lacks come from the
    // server a moment later). False when the Transfert_ID is already in the copy.
    bool Ajouter_Ligne(Ligne_Transfert ligne) { return m_lignes.Ajouter_Ligne(std::move(ligne)); }
    // Changes one row found by Transfert_ID; false when absent. Calculated fields follow.
    bool Modifier_Ligne(int transfert_id, const std::function<void(Ligne_Transfert &)> &modifier)
    {
        return m_lignes.Modifier_Ligne(transfert_id, modifier);
    }
    bool Supprimer_Ligne(int transfert_id) { return m_lignes.Supprimer_Ligne(transfert_id); }
    // Reads the stored state of one row again (status, message, balances, paid mark), off the
    // window's thread: after an action that found the row changed or gone on another station.
    // Applied when it comes, re-reads in the order asked (Ligne_Relue); a row no longer stored
    // leaves the copy. False when the database is not open.
    bool Recharger_Ligne(int transfert_id, QString *erreur = nullptr)
    {
        return m_lignes.Recharger_Ligne(transfert_id, erreur);
    }
    // Rows another station inserted, changed or removed (transferts), as now stored (lignes,
    // from the source in view; absent: gone from it). Each changes one row of the view; a new
    // row enters only when the filter accepts it; the operations this session's engine
    // is running are left to it.
    void Appliquer_Changements(const QList<int> &transferts, const Lignes_Journal &lignes)
    {
        m_lignes.Appliquer_Changements(transferts, lignes);
    }

Q_SIGNALS:
    void Source_Changee(Transfert::Source source);
    // A load was asked (Chargement_Commence) and is now shown, or failed with erreur.
    void Chargement_Commence();
    void Vue_Partielle();
    void Vue_Chargee(bool ok, const QString &erreur);
    // The totals of the rows in view changed.
    void Recap_Change();
    // A re-read asked by Recharger_Ligne was applied (ok) or could not be made (erreur).
    void Ligne_Relue(int transfert_id, bool ok, const QString &erreur);

private:
    void Avant_Remise() override { beginResetModel(); }
    void Apres_Remise() override { endResetModel(); }
    void Avant_Insertion(int premiere, int derniere) override { beginInsertRows(QModelIndex(), premiere, derniere); }
    void Apres_Insertion() override { endInsertRows(); }
    void Avant_Retrait(int rangee) override { beginRemoveRows(QModelIndex(), rangee, rangee); }
    void Apres_Retrait() override { endRemoveRows(); }
    void Avant_Deplacement(int de, int vers) override { beginMoveRows(QModelIndex(), de, de, QModelIndex(), vers); }
    void Apres_Deplacement() override { endMoveRows(); }
    void Rangee_Changee(int rangee) override { Q_EMIT dataChanged(index(rangee, 0), index(rangee, Nb_Colonnes - 1)); }

    QVariant affichage(const Ligne_Transfert &l, int colonne) const;
    QVariant brut(const Ligne_Transfert &l, int colonne) const;

    Journal_Lignes m_lignes;
};
