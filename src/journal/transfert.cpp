#include "journal/transfert.h"

#include "journal/chargeur_journal.h"
#include "journal/requete_journal.h"
#include "storage/sql.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace {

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

Transfert::~Transfert() = default;

std::vector<Ligne_Transfert> Transfert::lignes_prioritaires() const
{
    std::vector<Ligne_Transfert> r;
    r.reserve(size_t(m_session.size()));
    for (const int id : m_session)
        if (const Ligne_Transfert *l = Ligne_Par_ID(id))
            r.push_back(*l);
    return r;
}

bool Transfert::Charger(Source source, QString *erreur)
{
    if (m_chargeur)
        m_chargeur->Annuler();
    m_attendu = false;
    charger_utilisateurs();
    Contenu_Journal c;
    const Requete_Journal requete = Requete_Lignes_Journal(source == Source_Tout, m_filtre, m_nom_index);
    QString e;
    if (!Lire_Lignes_Journal(m_db, requete, m_utilisateurs, c.lignes, {}, &e)) {
        if (erreur)
            *erreur = e;
        return false;
    }
    // Rows of this session keep their in-memory state.
    c.Fusionner(lignes_prioritaires());
    c.Preparer(m_filtre, m_ordre);
    const Recap_Journal recap = Totaux_Journal(m_db, source == Source_Tout, m_filtre, c);
    m_touchees.clear();
    installer(source, m_filtre, m_ordre, m_nom_index, std::move(c), recap);
    return true;
}

bool Transfert::Recharger_Journal(QString *erreur)
{
    return Charger(m_source, erreur);
}

void Transfert::Demander_Vue(Source source, const Filtre_Journal &filtre, const QString &index)
{
    if (!m_chargeur) {
        m_chargeur = std::make_unique<Chargeur_Journal>(m_db);
        connect(m_chargeur.get(), &Chargeur_Journal::Termine, this, &Transfert::resultat);
    }
    Demande_Journal d;
    d.avecArchive = source == Source_Tout;
    d.filtre = filtre;
    d.index = index;
    d.prioritaires = lignes_prioritaires();
    if (source == Source_Tout) {
        d.premiere_page = m_premiere_page;
        d.seuil_premiere_page = m_seuil_premiere_page;
    }
    m_source_demandee = source;
    m_filtre_demande = filtre;
    m_index_demande = index;
    m_touchees.clear();
    m_attendu = true;
    m_numero_demande = m_chargeur->Demander(std::move(d));
    Q_EMIT Chargement_Commence();
}

QString Transfert::Raison_Vue_Incomplete() const
{
    if (m_attendu)
        return QStringLiteral("Le journal est en cours de chargement: réessayez dans un instant.");
    if (m_partielle)
        return QStringLiteral("Le journal n'a été chargé qu'en partie: choisissez à nouveau le filtre pour le charger en entier.");
    return QString();
}

bool Transfert::Attendre_Chargement(int delaiMs)
{
    const QDeadlineTimer limite(delaiMs);
    while (m_attendu && !limite.hasExpired()) {
        QEventLoop boucle;
        QTimer::singleShot(5, &boucle, &QEventLoop::quit);
        boucle.exec();
    }
    return !m_attendu;
}

void Transfert::resultat(const Resultat_Journal &r)
{
    if (!m_attendu)
        return;
    if (!r.ok) {
        m_attendu = false;
        Q_EMIT Vue_Chargee(false, r.erreur);
        return;
    }
    Ordre_Journal ordre;
    Ordre_Journal::Lire(m_index_demande, &ordre);
    Contenu_Journal c = std::move(*r.contenu);
    // Rows changed, appended or removed here while the server answered: their state now wins.
    // A first page keeps the list: the whole answer was read as early.
    for (const int id : std::as_const(m_touchees)) {
        const Ligne_Transfert *actuelle = Ligne_Par_ID(id);
        const int slot = c.par_id.value(id, -1);
        if (slot >= 0) {
            const int p = c.Position(ordre, slot);
            if (p >= 0)
                c.vue.erase(c.vue.begin() + p);
            if (!actuelle) {
                c.supprimee[size_t(slot)] = 1;
                c.par_id.remove(id);
                continue;
            }
            c.lignes[size_t(slot)] = *actuelle;
            if (m_filtre_demande.Accepte(*actuelle))
                c.vue.insert(c.vue.begin() + c.Position_Insertion(ordre, slot), slot);
        } else if (actuelle && m_session.contains(id)) {
            const int nouveau = int(c.lignes.size());
            c.lignes.push_back(*actuelle);
            c.supprimee.push_back(0);
            c.par_id.insert(id, nouveau);
            if (m_filtre_demande.Accepte(*actuelle))
                c.vue.insert(c.vue.begin() + c.Position_Insertion(ordre, nouveau), nouveau);
        }
    }
    if (r.partiel) {
        installer(m_source_demandee, m_filtre_demande, ordre, m_index_demande, std::move(c), r.recap);
        m_partielle = true;
        m_numero_partiel = r.numero;
        m_absentes = int(qMax<qint64>(0, r.recap.Nombre - rowCount()));
        Q_EMIT Vue_Partielle();
        Q_EMIT Recap_Change();
        return;
    }
    m_attendu = false;
    m_touchees.clear();
    if (!continuer(c, r.recap))
        installer(m_source_demandee, m_filtre_demande, ordre, m_index_demande, std::move(c), r.recap);
    Q_EMIT Vue_Chargee(true, QString());
}

bool Transfert::continuer(Contenu_Journal &contenu, const Recap_Journal &recap)
{
    // The first page stays where the user may already be reading: the other rows come below it,
    // as long as the whole answer starts with the very rows in view.
    if (!m_partielle || m_numero_partiel != m_numero_demande || contenu.vue.size() < m_c.vue.size())
        return false;
    for (size_t p = 0; p < m_c.vue.size(); ++p)
        if (contenu.lignes[size_t(contenu.vue[p])].Transfert_ID != m_c.lignes[size_t(m_c.vue[p])].Transfert_ID)
            return false;
    ++m_installations;
    auto ancien = std::make_shared<Contenu_Journal>();
    const int avant = rowCount();
    const int apres = int(contenu.vue.size());
    if (apres > avant)
        beginInsertRows(QModelIndex(), avant, apres - 1);
    std::swap(*ancien, m_c);
    m_c = std::move(contenu);
    m_recap = recap;
    m_partielle = false;
    m_continuee = true;
    if (apres > avant)
        endInsertRows();
    if (m_chargeur)
        m_chargeur->Jeter(std::move(ancien));
    Q_EMIT Recap_Change();
    return true;
}

void Transfert::installer(Source source, const Filtre_Journal &filtre, const Ordre_Journal &ordre,
                          const QString &index, Contenu_Journal contenu, const Recap_Journal &recap)
{
    ++m_installations;
    m_partielle = false;
    m_continuee = false;
    const bool changee = source != m_source;
    auto ancien = std::make_shared<Contenu_Journal>();
    beginResetModel();
    std::swap(*ancien, m_c);
    m_c = std::move(contenu);
    m_source = source;
    m_filtre = filtre;
    m_ordre = ordre;
    m_nom_index = index;
    m_recap = recap;
    endResetModel();
    // A large content takes a while to free: the loader's thread does it.
    if (m_chargeur)
        m_chargeur->Jeter(std::move(ancien));
    Q_EMIT Recap_Change();
    if (changee)
        Q_EMIT Source_Changee(m_source);
}

void Transfert::charger_utilisateurs()
{
    m_utilisateurs = Lire_Utilisateurs(m_db);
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
    Ordre_Journal ordre;
    if (!Ordre_Journal::Lire(nom, &ordre))
        return false;
    beginResetModel();
    m_ordre = ordre;
    m_nom_index = nom.toUpper();
    reconstruire_vue();
    endResetModel();
    return true;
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
    const QString courant = m_attendu ? m_index_demande : m_nom_index;
    const QString nom = courant == n + QLatin1String("_ASC") ? n + QLatin1String("_DESC")
                                                             : n + QLatin1String("_ASC");
    if (rowCount() <= Seuil_Tri_Local && !m_attendu && !m_partielle)
        Definir_Index(nom);
    else
        Demander_Vue(m_attendu ? m_source_demandee : m_source, m_attendu ? m_filtre_demande : m_filtre, nom);
    return nom;
}

void Transfert::reconstruire_vue()
{
    m_c.Construire_Vue(m_filtre, m_ordre);
}

void Transfert::compter(const Ligne_Transfert &l, int signe)
{
    if (m_filtre.Accepte(l))
        Compter_Ligne(m_recap, l.Status, l.Montant_Transfert, l.Supplement, signe);
}

int Transfert::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_c.vue.size());
}

int Transfert::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Nb_Colonnes;
}

const Ligne_Transfert &Transfert::Ligne(int rangee) const
{
    return m_c.lignes[size_t(m_c.vue[size_t(rangee)])];
}

std::vector<int> Transfert::Ids_En_Vue() const
{
    std::vector<int> ids;
    ids.reserve(m_c.vue.size());
    for (const int slot : m_c.vue)
        ids.push_back(m_c.lignes[size_t(slot)].Transfert_ID);
    return ids;
}

int Transfert::Rangee_De(int transfert_id) const
{
    const int slot = m_c.par_id.value(transfert_id, -1);
    return slot < 0 ? -1 : m_c.Position(m_ordre, slot);
}

const Ligne_Transfert *Transfert::Ligne_Par_ID(int transfert_id) const
{
    const int slot = m_c.par_id.value(transfert_id, -1);
    return slot < 0 ? nullptr : &m_c.lignes[size_t(slot)];
}

void Transfert::Pour_Chaque_Ligne(const std::function<void(const Ligne_Transfert &)> &f) const
{
    for (size_t i = 0; i < m_c.lignes.size(); ++i)
        if (!m_c.supprimee[i])
            f(m_c.lignes[i]);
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
    case Col_Status_Calcule: return QStringLiteral("Statut");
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
    if (!index.isValid() || index.row() >= int(m_c.vue.size()) || index.column() >= Nb_Colonnes)
        return QVariant();
    const Ligne_Transfert &l = m_c.lignes[size_t(m_c.vue[size_t(index.row())])];
    switch (role) {
    case Qt::DisplayRole: return affichage(l, index.column());
    case Role_Brut: return brut(l, index.column());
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
    if (m_c.par_id.contains(ligne.Transfert_ID))
        return false;
    completer(ligne);
    return ajouter(std::move(ligne), true);
}

bool Transfert::ajouter(Ligne_Transfert ligne, bool de_la_session)
{
    const int slot = int(m_c.lignes.size());
    m_c.lignes.push_back(std::move(ligne));
    m_c.supprimee.push_back(0);
    m_c.par_id.insert(m_c.lignes.back().Transfert_ID, slot);
    if (de_la_session)
        m_session.insert(m_c.lignes.back().Transfert_ID);
    if (m_attendu)
        m_touchees.insert(m_c.lignes.back().Transfert_ID);
    compter(m_c.lignes.back(), 1);
    if (m_filtre.Accepte(m_c.lignes.back())) {
        const int p = m_c.Position_Insertion(m_ordre, slot);
        beginInsertRows(QModelIndex(), p, p);
        m_c.vue.insert(m_c.vue.begin() + p, slot);
        endInsertRows();
    }
    Q_EMIT Recap_Change();
    return true;
}

bool Transfert::Modifier_Ligne(int transfert_id, const std::function<void(Ligne_Transfert &)> &modifier)
{
    const int slot = m_c.par_id.value(transfert_id, -1);
    if (slot < 0)
        return false;
    const int avant_modif = m_c.Position(m_ordre, slot);
    Ligne_Transfert &l = m_c.lignes[size_t(slot)];
    const int id = l.Transfert_ID;
    const Recap_Journal recap_avant = m_recap;
    compter(l, -1);
    modifier(l);
    l.Transfert_ID = id; // the key of the copy does not move
    TransfertCalcFields(l);
    compter(l, 1);
    if (m_attendu)
        m_touchees.insert(id);
    if (!(m_recap == recap_avant))
        Q_EMIT Recap_Change();
    const bool visible = m_filtre.Accepte(l);

    if (avant_modif < 0) {
        if (visible) {
            const int p = m_c.Position_Insertion(m_ordre, slot);
            beginInsertRows(QModelIndex(), p, p);
            m_c.vue.insert(m_c.vue.begin() + p, slot);
            endInsertRows();
        }
        return true;
    }
    if (!visible) {
        beginRemoveRows(QModelIndex(), avant_modif, avant_modif);
        m_c.vue.erase(m_c.vue.begin() + avant_modif);
        endRemoveRows();
        return true;
    }
    const bool en_ordre = (avant_modif == 0 || m_c.Avant(m_ordre, m_c.vue[size_t(avant_modif - 1)], slot))
        && (avant_modif + 1 == int(m_c.vue.size()) || m_c.Avant(m_ordre, slot, m_c.vue[size_t(avant_modif + 1)]));
    if (en_ordre) {
        Q_EMIT dataChanged(index(avant_modif, 0), index(avant_modif, Nb_Colonnes - 1));
        return true;
    }
    // The edit moved the row in the index order: one row moves, the others stay.
    m_c.vue.erase(m_c.vue.begin() + avant_modif);
    const int p = m_c.Position_Insertion(m_ordre, slot);
    m_c.vue.insert(m_c.vue.begin() + avant_modif, slot); // back for the move notification
    const int destination = p >= avant_modif ? p + 1 : p;
    beginMoveRows(QModelIndex(), avant_modif, avant_modif, QModelIndex(), destination);
    m_c.vue.erase(m_c.vue.begin() + avant_modif);
    m_c.vue.insert(m_c.vue.begin() + p, slot);
    endMoveRows();
    Q_EMIT dataChanged(index(p, 0), index(p, Nb_Colonnes - 1));
    return true;
}

bool Transfert::Supprimer_Ligne(int transfert_id)
{
    const int slot = m_c.par_id.value(transfert_id, -1);
    if (slot < 0)
        return false;
    const int p = m_c.Position(m_ordre, slot);
    if (p >= 0) {
        beginRemoveRows(QModelIndex(), p, p);
        m_c.vue.erase(m_c.vue.begin() + p);
        endRemoveRows();
    }
    compter(m_c.lignes[size_t(slot)], -1);
    m_c.supprimee[size_t(slot)] = 1;
    m_c.par_id.remove(transfert_id);
    m_session.remove(transfert_id);
    if (m_attendu)
        m_touchees.insert(transfert_id);
    Q_EMIT Recap_Change();
    return true;
}

bool Transfert::Recharger_Ligne(int transfert_id, QString *erreur)
{
    for (const char *table : {"transfert_table", "transfert_archive_table"}) {
        QSqlQuery q(m_db);
        if (!q.prepare(QStringLiteral("SELECT Status, Message_Transfert, Operation_Payee, Ancien_Credit, Nouveau_Credit, "
                                      "Requete_Envoyee, Verification, Ecart, Remplacee_Par, Supprimee "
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
            l.Status = Statut_Lu(q.value(0));
            l.Message_Transfert = q.value(1).toString();
            l.Operation_Payee = q.value(2).isNull() ? std::optional<int>() : std::optional<int>(q.value(2).toInt());
            l.Ancien_Credit = q.value(3).isNull() ? std::optional<double>() : std::optional<double>(q.value(3).toDouble());
            l.Nouveau_Credit = q.value(4).isNull() ? std::optional<double>() : std::optional<double>(q.value(4).toDouble());
            Lire_Reglement(l, q, 5);
        });
        return true;
    }
    Supprimer_Ligne(transfert_id);
    return true;
}

void Transfert::Appliquer_Changements(const QList<int> &transferts, const Lignes_Journal &lignes)
{
    QHash<int, const Ligne_Transfert *> stockees;
    for (const Ligne_Transfert &l : lignes)
        if (!stockees.contains(l.Transfert_ID)) // the journal's row comes before the archive's
            stockees.insert(l.Transfert_ID, &l);
    for (const int id : transferts) {
        // An operation this station's engine is running: the engine alone moves it.
        const Ligne_Transfert *ici = Ligne_Par_ID(id);
        if (ici && m_session.contains(id) && (ici->Status == Statut_Transfert::En_Attente || ici->Status == Statut_Transfert::En_Cours))
            continue;
        const Ligne_Transfert *stockee = stockees.value(id, nullptr);
        if (!stockee)
            Supprimer_Ligne(id);
        else if (m_c.par_id.contains(id))
            Modifier_Ligne(id, [stockee](Ligne_Transfert &l) { l = *stockee; });
        else if (m_filtre.Accepte(*stockee))
            ajouter(*stockee, false);
    }
}
