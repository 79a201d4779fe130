#include "journal/transfert.h"

#include "storage/sql.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The customer's name comes from a left join on the number (unique in client_numero_table),
// which returns the same rows as a per-row subselect at a fraction of the cost.
QString select_de(const QString &table)
{
    return QStringLiteral(
               "select t.Transfert_ID, t.Mode_ID, t.Correspondant_Num, t.Nom, t.Montant_Transfert, "
               "t.Message_Transfert, t.User_ID, t.Status, to_days(t.Date), time_to_sec(t.Heure), t.Ancien_Credit, t.Supplement, "
               "t.Reponse, t.Nouveau_Credit, t.Choix, t.Operation_Payee, t.DateHeure, t.Depanneur_ID, "
               "c.Nom as client, cn.Client_ID as Client_ID_Recherche from ")
        + table
        + QStringLiteral(" t left join client_numero_table cn on cn.Numero_Tel=t.Correspondant_Num"
                         " left join client_table c on c.Client_ID=cn.Client_ID where t.Transfert_ID<>0");
}

// Dates and times come as day and second counts, which read faster than their texts:
// to_days('1970-01-01') is 719528, the Julian day of that date 2440588.
constexpr qint64 Decalage_Jours = 2440588 - 719528;

struct Index_Nomme
{
    const char *nom;
    int cle;
};

// Index names and the key each sorts on (the enum Cle of the class, in its order).
constexpr Index_Nomme index_nommes[] = {
    {"NOM_DU_USER_CALCULE", 0}, {"MODE_CALCULE", 1},     {"NOM_CALCULE", 2},
    {"CORRESPONDANT_NUM", 3},   {"MONTANT_TRANSFERT", 4}, {"DATE_HEURE_CALCULE", 5},
    {"ANCIEN_CREDIT", 6},       {"NOUVEAU_CREDIT", 7},    {"DIFFERENCE_CREDIT", 8},
    {"STATUS_CALCULE", 9},      {"MESSAGE_TRANSFERT", 10}, {"OPERATEUR_CALCULE", 3},
    {"IMAGE", 11},              {"TRANSFERT_ID", 12},
};

template <typename T>
int cmp(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Missing values sort first.
int cmp_opt(const std::optional<double> &a, const std::optional<double> &b)
{
    if (!a || !b)
        return cmp(bool(a), bool(b));
    return cmp(*a, *b);
}

int cmp_texte(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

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
    , m_db(db)
{
}

bool Transfert::Charger(Source source, QString *erreur)
{
    const QString sql = source == Source_Tout
        ? QLatin1Char('(') + select_de(QStringLiteral("transfert_table")) + QStringLiteral(") union (")
            + select_de(QStringLiteral("transfert_archive_table")) + QLatin1Char(')')
        : select_de(QStringLiteral("transfert_table"));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql) || !q.exec()) {
        if (erreur)
            *erreur = q.lastError().text();
        return false;
    }
    charger_utilisateurs();

    std::vector<Ligne_Transfert> lignes;
    if (q.size() > 0)
        lignes.reserve(size_t(q.size()) + 1024);
    while (q.next()) {
        Ligne_Transfert l;
        l.Transfert_ID = q.value(0).toInt();
        l.Mode_ID = q.value(1).toInt();
        l.Correspondant_Num = q.value(2).toString();
        l.Nom = q.value(3).toString();
        l.Montant_Transfert = q.value(4).toDouble();
        l.Message_Transfert = q.value(5).toString();
        l.User_ID = q.value(6).toInt();
        l.Status = q.value(7).toInt();
        const QVariant jours = q.value(8);
        if (!jours.isNull())
            l.Date = QDate::fromJulianDay(jours.toLongLong() + Decalage_Jours);
        const QVariant secondes = q.value(9);
        if (!secondes.isNull())
            l.Heure = QTime::fromMSecsSinceStartOfDay(int(secondes.toLongLong() % 86400) * 1000);
        const QVariant ancien = q.value(10);
        if (!ancien.isNull())
            l.Ancien_Credit = ancien.toDouble();
        l.Supplement = q.value(11).toDouble();
        l.Reponse = q.value(12).toInt();
        const QVariant nouveau = q.value(13);
        if (!nouveau.isNull())
            l.Nouveau_Credit = nouveau.toDouble();
        l.Choix = q.value(14).toString();
        const QVariant payee = q.value(15);
        if (!payee.isNull())
            l.Operation_Payee = payee.toInt();
        l.DateHeure = q.value(16).toString();
        const QVariant depanneur = q.value(17);
        if (!depanneur.isNull())
            l.Depanneur_ID = depanneur.toInt();
        l.client = q.value(18).toString();
        l.Client_ID = q.value(19).toInt();
        l.Nom_Du_User = m_utilisateurs.value(l.User_ID);
        TransfertCalcFields(l);
        lignes.push_back(std::move(l));
    }

    const bool changee = source != m_source;
    beginResetModel();
    m_source = source;
    m_lignes = std::move(lignes);
    m_supprimee.assign(m_lignes.size(), 0);
    m_par_id.clear();
    m_par_id.reserve(qsizetype(m_lignes.size()));
    for (int i = 0; i < int(m_lignes.size()); ++i)
        m_par_id.insert(m_lignes[size_t(i)].Transfert_ID, i);
    reconstruire_vue();
    endResetModel();
    if (changee)
        Q_EMIT Source_Changee(m_source);
    return true;
}

bool Transfert::Recharger_Journal(QString *erreur)
{
    return Charger(m_source, erreur);
}

void Transfert::charger_utilisateurs()
{
    m_utilisateurs.clear();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("select User_ID, Nom from user_table"))) {
        while (q.next())
            m_utilisateurs.insert(q.value(0).toInt(), q.value(1).toString());
    }
}

void Transfert::Definir_Filtre(const Filtre_Journal &filtre)
{
    beginResetModel();
    m_filtre = filtre;
    reconstruire_vue();
    endResetModel();
}

bool Transfert::Definir_Index(const QString &nom)
{
    QString base = nom.toUpper();
    bool desc;
    if (base.endsWith(QLatin1String("_DESC"))) {
        desc = true;
        base.chop(5);
    } else if (base.endsWith(QLatin1String("_ASC"))) {
        desc = false;
        base.chop(4);
    } else {
        return false;
    }
    for (const Index_Nomme &i : index_nommes) {
        if (base == QLatin1String(i.nom)) {
            beginResetModel();
            m_cle = Cle(i.cle);
            m_desc = desc;
            m_nom_index = nom.toUpper();
            reconstruire_vue();
            endResetModel();
            return true;
        }
    }
    return false;
}

QString Transfert::Index() const
{
    return m_nom_index;
}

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
    const QString nom = m_nom_index == n + QLatin1String("_ASC") ? n + QLatin1String("_DESC")
                                                                 : n + QLatin1String("_ASC");
    Definir_Index(nom);
    return nom;
}

int Transfert::comparer(const Ligne_Transfert &a, const Ligne_Transfert &b) const
{
    switch (m_cle) {
    case Cle_Nom_Du_User: return cmp_texte(a.Nom_Du_User_Calcule, b.Nom_Du_User_Calcule);
    case Cle_Mode_ID: return cmp(a.Mode_ID, b.Mode_ID);
    case Cle_Nom: return cmp_texte(a.Nom_Calcule, b.Nom_Calcule);
    case Cle_Numero: return cmp(a.Correspondant_Num, b.Correspondant_Num);
    case Cle_Montant: return cmp(a.Montant_Transfert, b.Montant_Transfert);
    case Cle_Date_Heure: {
        const int c = cmp(a.Date, b.Date);
        return c != 0 ? c : cmp(a.Heure, b.Heure);
    }
    case Cle_Ancien: return cmp_opt(a.Ancien_Credit, b.Ancien_Credit);
    case Cle_Nouveau: return cmp_opt(a.Nouveau_Credit, b.Nouveau_Credit);
    case Cle_Difference: return cmp_opt(a.Difference_Credit, b.Difference_Credit);
    case Cle_Status: return cmp(a.Status, b.Status);
    case Cle_Message: return cmp_texte(a.Message_Transfert, b.Message_Transfert);
    case Cle_Payee: return cmp(a.Operation_Payee.value_or(0), b.Operation_Payee.value_or(0));
    case Cle_Transfert_ID: return 0;
    }
    return 0;
}

// A strict total order: the index key, then the operation number, then the slot.
bool Transfert::avant(int a, int b) const
{
    const Ligne_Transfert &la = m_lignes[size_t(a)];
    const Ligne_Transfert &lb = m_lignes[size_t(b)];
    int c = comparer(la, lb);
    if (c == 0)
        c = cmp(la.Transfert_ID, lb.Transfert_ID);
    if (c == 0)
        c = cmp(a, b);
    return m_desc ? c > 0 : c < 0;
}

void Transfert::reconstruire_vue()
{
    m_vue.clear();
    m_vue.reserve(m_lignes.size());
    for (int i = 0; i < int(m_lignes.size()); ++i)
        if (!m_supprimee[size_t(i)] && m_filtre.Accepte(m_lignes[size_t(i)]))
            m_vue.push_back(i);
    std::sort(m_vue.begin(), m_vue.end(), [this](int a, int b) { return avant(a, b); });
}

int Transfert::position_insertion(int slot) const
{
    const auto it = std::lower_bound(m_vue.begin(), m_vue.end(), slot,
                                     [this](int a, int b) { return avant(a, b); });
    return int(it - m_vue.begin());
}

int Transfert::position_vue(int slot) const
{
    const int p = position_insertion(slot);
    return p < int(m_vue.size()) && m_vue[size_t(p)] == slot ? p : -1;
}

int Transfert::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_vue.size());
}

int Transfert::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Nb_Colonnes;
}

const Ligne_Transfert &Transfert::Ligne(int rangee) const
{
    return m_lignes[size_t(m_vue[size_t(rangee)])];
}

int Transfert::Rangee_De(int transfert_id) const
{
    const int slot = m_par_id.value(transfert_id, -1);
    return slot < 0 ? -1 : position_vue(slot);
}

const Ligne_Transfert *Transfert::Ligne_Par_ID(int transfert_id) const
{
    const int slot = m_par_id.value(transfert_id, -1);
    return slot < 0 ? nullptr : &m_lignes[size_t(slot)];
}

void Transfert::Pour_Chaque_Ligne(const std::function<void(const Ligne_Transfert &)> &f) const
{
    for (size_t i = 0; i < m_lignes.size(); ++i)
        if (!m_supprimee[i])
            f(m_lignes[i]);
}

QString Transfert::Nom_Champ(int colonne)
{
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
    case Col_Status_Calcule: return QStringLiteral("Status");
    case Col_Message_Transfert: return QStringLiteral("Message opérateur");
    case Col_Operateur_Calcule: return QStringLiteral("Opérateur");
    default: return Nom_Champ(section);
    }
}

QVariant Transfert::affichage(const Ligne_Transfert &l, int colonne) const
{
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

QVariant Transfert::brut(const Ligne_Transfert &l, int colonne) const
{
    switch (colonne) {
    case Col_Image: return l.Operation_Payee.value_or(0);
    case Col_Nom_Du_User_Calcule: return l.Nom_Du_User_Calcule;
    case Col_Mode_Calcule: return l.Mode_ID;
    case Col_Nom_Calcule: return l.Nom_Calcule;
    case Col_Correspondant_Num: return l.Correspondant_Num;
    case Col_Montant_Transfert: return l.Montant_Transfert;
    case Col_Date_Heure_Calcule: return QDateTime(l.Date, l.Heure);
    case Col_Ancien_Credit: return opt(l.Ancien_Credit);
    case Col_Nouveau_Credit: return opt(l.Nouveau_Credit);
    case Col_Difference_Credit: return opt(l.Difference_Credit);
    case Col_Status_Calcule: return l.Status;
    case Col_Message_Transfert: return l.Message_Transfert;
    case Col_Operateur_Calcule: return l.Correspondant_Num;
    case Col_Transfert_ID: return l.Transfert_ID;
    case Col_Mode_ID: return l.Mode_ID;
    case Col_Status: return l.Status;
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
    if (!index.isValid() || index.row() >= int(m_vue.size()) || index.column() >= Nb_Colonnes)
        return QVariant();
    const Ligne_Transfert &l = m_lignes[size_t(m_vue[size_t(index.row())])];
    switch (role) {
    case Qt::DisplayRole: return affichage(l, index.column());
    case Role_Brut: return brut(l, index.column());
    case Role_Transfert_ID: return l.Transfert_ID;
    case Role_Status: return l.Status;
    case Role_Mode_ID: return l.Mode_ID;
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

void Transfert::completer(Ligne_Transfert &l)
{
    if (l.Nom_Du_User.isEmpty()) {
        // A user created since the load: read the names again, once.
        if (!m_utilisateurs.contains(l.User_ID) && m_db.isOpen()) {
            charger_utilisateurs();
            if (!m_utilisateurs.contains(l.User_ID))
                m_utilisateurs.insert(l.User_ID, QString());
        }
        l.Nom_Du_User = m_utilisateurs.value(l.User_ID);
    }
    if (l.Client_ID == 0 && m_db.isOpen()) {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("select Client_ID from client_numero_table where Numero_Tel=?"));
        q.addBindValue(l.Correspondant_Num);
        if (q.exec() && q.next())
            l.Client_ID = q.value(0).toInt();
    }
    TransfertCalcFields(l);
}

bool Transfert::Ajouter_Ligne(Ligne_Transfert ligne)
{
    if (m_par_id.contains(ligne.Transfert_ID))
        return false;
    completer(ligne);
    const int slot = int(m_lignes.size());
    m_lignes.push_back(std::move(ligne));
    m_supprimee.push_back(0);
    m_par_id.insert(m_lignes.back().Transfert_ID, slot);
    if (m_filtre.Accepte(m_lignes.back())) {
        const int p = position_insertion(slot);
        beginInsertRows(QModelIndex(), p, p);
        m_vue.insert(m_vue.begin() + p, slot);
        endInsertRows();
    }
    return true;
}

bool Transfert::Modifier_Ligne(int transfert_id, const std::function<void(Ligne_Transfert &)> &modifier)
{
    const int slot = m_par_id.value(transfert_id, -1);
    if (slot < 0)
        return false;
    const int avant_modif = position_vue(slot);
    Ligne_Transfert &l = m_lignes[size_t(slot)];
    const int id = l.Transfert_ID;
    modifier(l);
    l.Transfert_ID = id; // the key of the copy does not move
    TransfertCalcFields(l);
    const bool visible = m_filtre.Accepte(l);

    if (avant_modif < 0) {
        if (visible) {
            const int p = position_insertion(slot);
            beginInsertRows(QModelIndex(), p, p);
            m_vue.insert(m_vue.begin() + p, slot);
            endInsertRows();
        }
        return true;
    }
    if (!visible) {
        beginRemoveRows(QModelIndex(), avant_modif, avant_modif);
        m_vue.erase(m_vue.begin() + avant_modif);
        endRemoveRows();
        return true;
    }
    const bool en_ordre = (avant_modif == 0 || avant(m_vue[size_t(avant_modif - 1)], slot))
        && (avant_modif + 1 == int(m_vue.size()) || avant(slot, m_vue[size_t(avant_modif + 1)]));
    if (en_ordre) {
        Q_EMIT dataChanged(index(avant_modif, 0), index(avant_modif, Nb_Colonnes - 1));
        return true;
    }
    // The edit moved the row in the index order: one row moves, the others stay.
    m_vue.erase(m_vue.begin() + avant_modif);
    const int p = position_insertion(slot);
    m_vue.insert(m_vue.begin() + avant_modif, slot); // back for the move notification
    const int destination = p >= avant_modif ? p + 1 : p;
    beginMoveRows(QModelIndex(), avant_modif, avant_modif, QModelIndex(), destination);
    m_vue.erase(m_vue.begin() + avant_modif);
    m_vue.insert(m_vue.begin() + p, slot);
    endMoveRows();
    Q_EMIT dataChanged(index(p, 0), index(p, Nb_Colonnes - 1));
    return true;
}

bool Transfert::Supprimer_Ligne(int transfert_id)
{
    const int slot = m_par_id.value(transfert_id, -1);
    if (slot < 0)
        return false;
    const int p = position_vue(slot);
    if (p >= 0) {
        beginRemoveRows(QModelIndex(), p, p);
        m_vue.erase(m_vue.begin() + p);
        endRemoveRows();
    }
    m_supprimee[size_t(slot)] = 1;
    m_par_id.remove(transfert_id);
    return true;
}

bool Transfert::Recharger_Ligne(int transfert_id, QString *erreur)
{
    for (const char *table : {"transfert_table", "transfert_archive_table"}) {
        QSqlQuery q(m_db);
        if (!q.prepare(QStringLiteral("SELECT Status, Message_Transfert, Operation_Payee, Ancien_Credit, Nouveau_Credit "
                                      "FROM %1 WHERE Transfert_ID=?")
                           .arg(QLatin1String(table)))) {
            if (erreur)
                *erreur = Texte_Erreur_Base(q.lastError(), m_db.isOpen());
            return false;
        }
        q.addBindValue(transfert_id);
        if (!q.exec()) {
            if (erreur)
                *erreur = Texte_Erreur_Base(q.lastError(), m_db.isOpen());
            return false;
        }
        if (!q.next())
            continue;
        Modifier_Ligne(transfert_id, [&q](Ligne_Transfert &l) {
            l.Status = q.value(0).toInt();
            l.Message_Transfert = q.value(1).toString();
            l.Operation_Payee = q.value(2).isNull() ? std::optional<int>() : std::optional<int>(q.value(2).toInt());
            l.Ancien_Credit = q.value(3).isNull() ? std::optional<double>() : std::optional<double>(q.value(3).toDouble());
            l.Nouveau_Credit = q.value(4).isNull() ? std::optional<double>() : std::optional<double>(q.value(4).toDouble());
        });
        return true;
    }
    Supprimer_Ligne(transfert_id);
    return true;
}
