/*
 * Implements the grid's table model over the journal copy it owns. The constructor registers the
 * model as the store's tracker, so the store's private Avant_/Apres_ callbacks become Qt's
 * begin/end reset, insert, remove and move calls, and it relays the store's signals unchanged.
 * data routes each role to affichage, which gives the shown text, or to brut, which gives the
 * typed value the sort compares. Nom_Champ's table gives both the hidden columns' titles and the
 * index names that Basculer_Index builds.
 */
#include "journal/transfert.h"

#include <QDateTime>

namespace {

// An empty optional becomes a null QVariant, not 0, so a missing balance keeps its own raw value.
QVariant opt(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant opt_int(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

Transfert::Transfert(QSqlDatabase db, QObject *parent)
    : QAbstractTableModel(parent)
    , m_lignes(db)
{
    // Until this call the store has no tracker. Once it is set, every change to the rows goes
    // through this model's begin/end pair, so attached views stay in step.
    m_lignes.Definir_Suivi(this);
    connect(&m_lignes, &Journal_Lignes::Source_Changee, this, &Transfert::Source_Changee);
    connect(&m_lignes, &Journal_Lignes::Chargement_Commence, this, &Transfert::Chargement_Commence);
    connect(&m_lignes, &Journal_Lignes::Vue_Partielle, this, &Transfert::Vue_Partielle);
    connect(&m_lignes, &Journal_Lignes::Vue_Chargee, this, &Transfert::Vue_Chargee);
    connect(&m_lignes, &Journal_Lignes::Recap_Change, this, &Transfert::Recap_Change);
    connect(&m_lignes, &Journal_Lignes::Ligne_Relue, this, &Transfert::Ligne_Relue);
}

Transfert::~Transfert()
{
    // m_lignes is destroyed after this body runs, so the tracker is cleared first. During its own
    // destruction the store then holds no pointer back to this model.
    m_lignes.Definir_Suivi(nullptr);
}

// A grid column gives its field in capitals, e.g. Col_Montant_Transfert → "MONTANT_TRANSFERT".
// Beyond the grid only Col_Transfert_ID (equal to Nb_Colonnes_Grille) sorts, as "TRANSFERT_ID".
// Every other column gives an empty name.
QString Transfert::Nom_Index_Colonne(int colonne)
{
    if (colonne < 0 || colonne >= Nb_Colonnes_Grille)
        return colonne == Col_Transfert_ID ? QStringLiteral("TRANSFERT_ID") : QString();
    return Nom_Champ(colonne).toUpper();
}

QString Transfert::Basculer_Index(int colonne)
{
    const QString n = Nom_Index_Colonne(colonne);
    if (n.isEmpty())
        return QString();
    // The expected index is compared, not the shown one, so a second click during a server sort
    // still toggles from the pending order. Example: expected "MONTANT_TRANSFERT_ASC" gives
    // "_DESC"; any other value, another column included, gives "_ASC".
    const QString courant = m_lignes.Index_Attendu();
    const QString nom = courant == n + QLatin1String("_ASC") ? n + QLatin1String("_DESC")
                                                             : n + QLatin1String("_ASC");
    // A local sort would order only the rows held: during a load or on a first page it would miss
    // rows. So it runs only for at most Seuil_Tri_Local rows and a complete view; otherwise the
    // server re-reads with the expected source and filter.
    if (rowCount() <= Seuil_Tri_Local && !Chargement_En_Cours() && !Vue_Partielle_Affichee())
        Definir_Index(nom);
    else
        Demander_Vue(m_lignes.Source_Attendue(), m_lignes.Filtre_Attendu(), nom);
    return nom;
}

// The model is a flat table, so a valid parent has no children.
int Transfert::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lignes.Nombre_En_Vue();
}

int Transfert::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Nb_Colonnes;
}

QString Transfert::Nom_Champ(int colonne)
{
    // The array follows the Colonne enum, so a column's value is its index here. Adding a column
    // means adding its name at the same place.
    static const char *const noms[Nb_Colonnes] = {
        "Image", "Nom_Du_User_Calcule", "Mode_Calcule", "Nom_Calcule", "Correspondant_Num",
        "Montant_Transfert", "Date_Heure_Calcule", "Ancien_Credit", "Nouveau_Credit",
        "Difference_Credit", "Status_Calcule", "Message_Transfert", "Operateur_Calcule",
        "Transfert_ID", "Mode_ID", "Status", "User_ID", "Date", "Heure", "Supplement", "Reponse",
        "Choix", "Operation_Payee", "DateHeure", "Depanneur_ID", "client", "Client_ID",
        "Nom_Du_User", "Nom",
    };
    return colonne >= 0 && colonne < Nb_Colonnes ? QLatin1String(noms[colonne]) : QString();
}

QVariant Transfert::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // Grid columns get French titles; the hidden fields fall back to their field name.
    switch (section) {
    case Col_Image: return QStringLiteral("Payée");
    case Col_Nom_Du_User_Calcule: return QStringLiteral("Utilisateur");
    case Col_Mode_Calcule: return QStringLiteral("Mode");
    case Col_Nom_Calcule: return QStringLiteral("Client");
    case Col_Correspondant_Num: return QStringLiteral("Numéro");
    case Col_Montant_Transfert: return QStringLiteral("Montant");
    case Col_Date_Heure_Calcule: return QStringLiteral("Date & Heure");
    case Col_Ancien_Credit: return QStringLiteral("Crédit+Bonus Avant");
    case Col_Nouveau_Credit: return QStringLiteral("Crédit+Bonus Après");
    case Col_Difference_Credit: return QStringLiteral("Différence");
    case Col_Status_Calcule: return QStringLiteral("Statut");
    case Col_Message_Transfert: return QStringLiteral("Message opérateur");
    case Col_Operateur_Calcule: return QStringLiteral("Opérateur");
    default: return Nom_Champ(section);
    }
}

QVariant Transfert::affichage(const Ligne_Transfert &l, int colonne) const
{
    // A missing balance shows as an empty cell, not as a formatted zero.
    const auto montant = [](const std::optional<double> &v) {
        return v ? QVariant(Formater_Montant_Journal(*v)) : QVariant(QString());
    };
    switch (colonne) {
    case Col_Image: return QString();
    case Col_Nom_Du_User_Calcule: return l.Nom_Du_User_Calcule;
    case Col_Mode_Calcule: return l.Mode_Calcule;
    case Col_Nom_Calcule: return l.Nom_Calcule;
    case Col_Correspondant_Num: return l.Correspondant_Num;
    case Col_Montant_Transfert: return Formater_Montant_Journal(l.Montant_Transfert);
    case Col_Date_Heure_Calcule: return l.Date_Heure_Calcule;
    case Col_Ancien_Credit: return montant(l.Ancien_Credit);
    case Col_Nouveau_Credit: return montant(l.Nouveau_Credit);
    case Col_Difference_Credit: return montant(l.Difference_Credit);
    case Col_Status_Calcule: return l.Status_Calcule;
    case Col_Message_Transfert: return l.Message_Transfert;
    case Col_Operateur_Calcule: return l.Operateur_Calcule;
    case Col_Date: return l.Date.toString(QStringLiteral("dd/MM/yyyy"));
    case Col_Heure: return l.Heure.toString(QStringLiteral("HH:mm:ss"));
    default: return brut(l, colonne);
    }
}

// Raw values drive the sort. Date & Heure joins Date and Heure into one QDateTime, so rows order
// by day and then by time. The paid mark reads as 0 when Operation_Payee is unset.
QVariant Transfert::brut(const Ligne_Transfert &l, int colonne) const
{
    switch (colonne) {
    case Col_Image: return l.Operation_Payee.value_or(0);
    case Col_Nom_Du_User_Calcule: return l.Nom_Du_User_Calcule;
    case Col_Mode_Calcule: return Valeur_Stockee(l.Mode_ID);
    case Col_Nom_Calcule: return l.Nom_Calcule;
    case Col_Correspondant_Num: return l.Correspondant_Num;
    case Col_Montant_Transfert: return l.Montant_Transfert;
    case Col_Date_Heure_Calcule: return QDateTime(l.Date, l.Heure);
    case Col_Ancien_Credit: return opt(l.Ancien_Credit);
    case Col_Nouveau_Credit: return opt(l.Nouveau_Credit);
    case Col_Difference_Credit: return opt(l.Difference_Credit);
    case Col_Status_Calcule: return Valeur_Stockee(l.Status);
    case Col_Message_Transfert: return l.Message_Transfert;
    case Col_Operateur_Calcule: return l.Correspondant_Num;
    case Col_Transfert_ID: return l.Transfert_ID;
    case Col_Mode_ID: return Valeur_Stockee(l.Mode_ID);
    case Col_Status: return Valeur_Stockee(l.Status);
    case Col_User_ID: return l.User_ID;
    case Col_Date: return l.Date;
    case Col_Heure: return l.Heure;
    case Col_Supplement: return l.Supplement;
    case Col_Reponse: return l.Reponse;
    case Col_Choix: return l.Choix;
    case Col_Operation_Payee: return opt_int(l.Operation_Payee);
    case Col_DateHeure: return l.DateHeure;
    case Col_Depanneur_ID: return opt_int(l.Depanneur_ID);
    case Col_Client: return l.client;
    case Col_Client_ID: return l.Client_ID;
    case Col_Nom_Du_User: return l.Nom_Du_User;
    case Col_Nom: return l.Nom;
    default: return QVariant();
    }
}

QVariant Transfert::data(const QModelIndex &index, int role) const
{
    // Rows past Nombre_En_Vue or columns past Nb_Colonnes get a null value, so a stale index after
    // a reset reads nothing.
    if (!index.isValid() || index.row() >= m_lignes.Nombre_En_Vue() || index.column() >= Nb_Colonnes)
        return QVariant();
    const Ligne_Transfert &l = m_lignes.Ligne(index.row());
    switch (role) {
    case Qt::DisplayRole: return affichage(l, index.column());
    case Role_Brut: return brut(l, index.column());
    // These roles ignore the column: any cell of a row gives that row's key, status or mode.
    case Role_Transfert_ID: return l.Transfert_ID;
    case Role_Status: return Valeur_Stockee(l.Status);
    case Role_Mode_ID: return Valeur_Stockee(l.Mode_ID);
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case Col_Correspondant_Num: case Col_Date_Heure_Calcule: case Col_Status_Calcule:
        case Col_Operateur_Calcule:
            return int(Qt::AlignCenter);
        default:
            return QVariant();
        }
    default:
        return QVariant();
    }
}

