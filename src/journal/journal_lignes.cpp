/*
 * Keeps a detached in-memory copy of the transfer journal and a filtered, index-ordered view of
 * it, and announces each change of that view to a Suivi_Journal_Lignes before and after making it.
 * Rows live in slots of m_c.lignes that are never reused. par_id maps a Transfert_ID to its slot,
 * vue lists the slots in view order, and a removed row is only flagged in supprimee. Loads either
 * install a new content at once (Charger) or arrive later through resultat, where rows touched
 * meanwhile are replayed over the answer, possibly as a first page that continuer later extends.
 * Single-row re-reads are numbered, run on a background thread, and applied strictly in the order
 * asked from the m_relectures queue.
 */
#include "journal/journal_lignes.h"

#include "journal/chargeur_journal.h"
#include "journal/requete_journal.h"
#include "storage/sql.h"
#include "storage/travail_en_fond.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

// One re-read of a row: what was asked, then what the server holds.
struct Journal_Lignes::Relecture
{
    // Etat re-reads come from Recharger_Ligne and overwrite the stored fields. Completion re-reads
    // come from Ajouter_Ligne and only fill fields that are still empty.
    enum Genre {
        Etat,       // the stored state of the row (status, message, balances, settlement)
        Completion, // the look-ups of an appended row (customer of the number, user's name)
    };
    Genre genre = Etat;
    int id = 0;
    QString numero; // Completion: the number to look up
    int user_id = 0;
    // Set by toucher only while the id has re-reads in flight and no re-read is being applied.
    // relecture_lue then restarts the read under the same number, so it keeps its place in the
    // queue.
    bool touchee = false; // edited here after it was asked: read once more
    // Set when Recharger_Ligne with erreur has already applied a newer read by key.
    // appliquer_relectures then only emits Ligne_Relue and leaves the row as it is.
    bool perimee = false; // a later read by key already applied the row's state
    // Set on the window's thread once the read is finished and not restarted. Only a read at the
    // front of the queue with this flag is applied.
    bool lue = false;
    bool appliquee = false;
    bool ok = false;
    QString erreur;
    bool trouvee = false;
    Ligne_Transfert etat;
    int client_id = 0;
    // Holds a value only when a user name was asked. That value is stored in m_utilisateurs even
    // if the row is gone by then.
    std::optional<QString> nom_user;
};

namespace {

// Runs on a background thread: the stored state of one row, from the journal or the archive.
bool lire_etat(QSqlDatabase db, int id, bool &trouvee, Ligne_Transfert &l, QString &erreur)
{
    // The journal table is read first, so its row wins over an archived one with the same key. A
    // query error in either table stops the read with false.
    for (const char *table : {"transfert_table", "transfert_archive_table"}) {
        QSqlQuery q(db);
        const bool ok = q.prepare(QStringLiteral("SELECT Status, Message_Transfert, Operation_Payee, Ancien_Credit, "
                                                 "Nouveau_Credit, Requete_Envoyee, Verification, Ecart, Remplacee_Par, "
                                                 "Supprimee, Message_Initial FROM %1 WHERE Transfert_ID=?")
                                      .arg(QLatin1String(table)));
        if (ok)
            q.addBindValue(id);
        // A failed prepare and a failed exec give the same error text, built from lastError and
        // whether the connection is still open.
        if (!ok || !q.exec()) {
            erreur = Texte_Erreur_Base(q.lastError(), db.isOpen());
            return false;
        }
        if (!q.next())
            continue;
        trouvee = true;
        l.Status = Statut_Lu(q.value(0));
        l.Message_Transfert = q.value(1).toString();
        l.Operation_Payee = q.value(2).isNull() ? std::optional<int>() : std::optional<int>(q.value(2).toInt());
        l.Ancien_Credit = q.value(3).isNull() ? std::optional<double>() : std::optional<double>(q.value(3).toDouble());
        l.Nouveau_Credit = q.value(4).isNull() ? std::optional<double>() : std::optional<double>(q.value(4).toDouble());
        // The columns from index 5 on are read by Lire_Reglement.
        Lire_Reglement(l, q, 5);
        return true;
    }
    // Found in neither table counts as a successful read, and appliquer_etat turns it into
    // removing the row.
    trouvee = false;
    return true;
}

} // namespace

Journal_Lignes::Journal_Lignes(QSqlDatabase db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
}

Journal_Lignes::~Journal_Lignes() = default;

// Rows removed here are no longer in par_id and are skipped. The copies handed to a load keep
// their in-memory state over what the server returns.
std::vector<Ligne_Transfert> Journal_Lignes::lignes_prioritaires() const
{
    std::vector<Ligne_Transfert> r;
    r.reserve(size_t(m_session.size()));
    for (const int id : m_session)
        if (const Ligne_Transfert *l = Ligne_Par_ID(id))
            r.push_back(*l);
    return r;
}

bool Journal_Lignes::Charger(Source source, QString *erreur)
{
    // The load in flight is cancelled, and m_attendu is cleared so that a late answer is ignored
    // by resultat.
    if (m_chargeur)
        m_chargeur->Annuler();
    m_attendu = false;
    m_utilisateurs = Lire_Utilisateurs(m_db);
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
    // Totals are computed over the merged, prepared content, so session rows count as they stand
    // in memory.
    const Recap_Journal recap = Totaux_Journal(m_db, source == Source_Tout, m_filtre, c);
    m_touchees.clear();
    installer(source, m_filtre, m_ordre, m_nom_index, std::move(c), recap);
    return true;
}

void Journal_Lignes::Demander_Vue(Source source, const Filtre_Journal &filtre, const QString &index)
{
    if (!m_chargeur) {
        m_chargeur = std::make_unique<Chargeur_Journal>(m_db);
        // The loader is created on first use and connected once, so each later request reports
        // through the same connection to resultat.
        connect(m_chargeur.get(), &Chargeur_Journal::Termine, this, &Journal_Lignes::resultat);
    }
    Demande_Journal d;
    d.avecArchive = source == Source_Tout;
    d.filtre = filtre;
    d.index = index;
    d.prioritaires = lignes_prioritaires();
    // Only the journal and archive together are split into a first page; the journal alone always
    // comes whole.
    if (source == Source_Tout) {
        d.premiere_page = m_premiere_page;
        d.seuil_premiere_page = m_seuil_premiere_page;
    }
    m_source_demandee = source;
    m_filtre_demande = filtre;
    m_index_demande = index;
    // From here on toucher records every edited, added or removed id until the full answer is
    // installed.
    m_touchees.clear();
    m_attendu = true;
    // The request number lets continuer check that a full answer belongs to the same request as
    // the first page on screen.
    m_numero_demande = m_chargeur->Demander(std::move(d));
    Q_EMIT Chargement_Commence();
}

QString Journal_Lignes::Raison_Vue_Incomplete() const
{
    if (m_attendu)
        return QStringLiteral("Le journal est en cours de chargement: réessayez dans un instant.");
    if (m_partielle)
        return QStringLiteral("Le journal n'a été chargé qu'en partie: choisissez à nouveau le filtre pour le charger en entier.");
    return QString();
}

bool Journal_Lignes::Attendre_Chargement(int delaiMs)
{
    // The event loop runs in slices of about five milliseconds so that the loader's queued answer
    // can reach resultat. A partial answer keeps m_attendu set, so this waits for the full one. A
    // load that fails also ends the wait with true.
    const QDeadlineTimer limite(delaiMs);
    while (m_attendu && !limite.hasExpired()) {
        QEventLoop boucle;
        QTimer::singleShot(5, &boucle, &QEventLoop::quit);
        boucle.exec();
    }
    return !m_attendu;
}

void Journal_Lignes::resultat(const Resultat_Journal &r)
{
    // Answers that come after Charger, or with no load awaited, are dropped.
    if (!m_attendu)
        return;
    if (!r.ok) {
        m_attendu = false;
        Q_EMIT Vue_Chargee(false, r.erreur);
        return;
    }
    Ordre_Journal ordre;
    // The order is rebuilt from the requested index name, and the result of Lire is not checked.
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
    // A first page is installed while m_attendu and m_touchees stay as they are, so the full
    // answer replays the touched rows again. For example, 45000 rows in recap with 1000 in view
    // gives m_absentes 44000, clamped at zero.
    if (r.partiel) {
        installer(m_source_demandee, m_filtre_demande, ordre, m_index_demande, std::move(c), r.recap);
        m_partielle = true;
        m_numero_partiel = r.numero;
        m_absentes = int(qMax<qint64>(0, r.recap.Nombre - Nombre_En_Vue()));
        Q_EMIT Vue_Partielle();
        Q_EMIT Recap_Change();
        return;
    }
    m_attendu = false;
    m_touchees.clear();
    // A full answer that starts with the rows now in view is appended below them; otherwise the
    // whole view is reset.
    if (!continuer(c, r.recap))
        installer(m_source_demandee, m_filtre_demande, ordre, m_index_demande, std::move(c), r.recap);
    Q_EMIT Vue_Chargee(true, QString());
}

void Journal_Lignes::jeter(Contenu_Journal &ancien)
{
    // A large content takes a while to free: the loader's thread does it.
    if (m_chargeur && !ancien.lignes.empty())
        m_chargeur->Jeter(std::make_shared<Contenu_Journal>(std::move(ancien)));
}

bool Journal_Lignes::continuer(Contenu_Journal &contenu, const Recap_Journal &recap)
{
    // The first page stays where the user may already be reading: the other rows come below it,
    // as long as the whole answer starts with the very rows in view.
    if (!m_partielle || m_numero_partiel != m_numero_demande || contenu.vue.size() < m_c.vue.size())
        return false;
    for (size_t p = 0; p < m_c.vue.size(); ++p)
        if (contenu.lignes[size_t(contenu.vue[p])].Transfert_ID != m_c.lignes[size_t(m_c.vue[p])].Transfert_ID)
            return false;
    ++m_installations;
    Contenu_Journal ancien;
    const int avant = Nombre_En_Vue();
    const int apres = int(contenu.vue.size());
    // Only the new rows are announced. With 1000 rows in view and 45000 in the answer this is
    // Avant_Insertion(1000, 44999), so the rows in view and the scroll position stay.
    if (apres > avant && m_suivi)
        m_suivi->Avant_Insertion(avant, apres - 1);
    // The old content is swapped out before the move so it can be handed to jeter after the
    // notifications.
    std::swap(ancien, m_c);
    m_c = std::move(contenu);
    m_recap = recap;
    m_partielle = false;
    m_continuee = true;
    if (apres > avant && m_suivi)
        m_suivi->Apres_Insertion();
    jeter(ancien);
    Q_EMIT Recap_Change();
    return true;
}

void Journal_Lignes::installer(Source source, const Filtre_Journal &filtre, const Ordre_Journal &ordre,
                               const QString &index, Contenu_Journal contenu, const Recap_Journal &recap)
{
    // Every install, full or continued, raises the counter, so callers can tell the view was
    // replaced.
    ++m_installations;
    m_partielle = false;
    m_continuee = false;
    const bool changee = source != m_source;
    Contenu_Journal ancien;
    if (m_suivi)
        m_suivi->Avant_Remise();
    std::swap(ancien, m_c);
    m_c = std::move(contenu);
    m_source = source;
    m_filtre = filtre;
    m_ordre = ordre;
    m_nom_index = index;
    m_recap = recap;
    if (m_suivi)
        m_suivi->Apres_Remise();
    jeter(ancien);
    Q_EMIT Recap_Change();
    // Source_Changee is emitted only when the source differs from the one installed before.
    if (changee)
        Q_EMIT Source_Changee(m_source);
}

// The view is rebuilt from the rows already held, with no read; m_recap is left as it is.
void Journal_Lignes::Definir_Filtre(const Filtre_Journal &filtre)
{
    if (m_suivi)
        m_suivi->Avant_Remise();
    m_filtre = filtre;
    m_c.Construire_Vue(m_filtre, m_ordre);
    if (m_suivi)
        m_suivi->Apres_Remise();
}

bool Journal_Lignes::Definir_Index(const QString &nom)
{
    Ordre_Journal ordre;
    // An unknown index name changes nothing and returns false. A known one is kept in upper case.
    if (!Ordre_Journal::Lire(nom, &ordre))
        return false;
    if (m_suivi)
        m_suivi->Avant_Remise();
    m_ordre = ordre;
    m_nom_index = nom.toUpper();
    m_c.Construire_Vue(m_filtre, m_ordre);
    if (m_suivi)
        m_suivi->Apres_Remise();
    return true;
}

// Only rows the current filter accepts count in the totals. Edits call this with -1 before and +1
// after, so a status change moves the row from one total to another.
void Journal_Lignes::compter(const Ligne_Transfert &l, int signe)
{
    if (m_filtre.Accepte(l))
        Compter_Ligne(m_recap, l.Status, l.Montant_Transfert, l.Supplement, signe);
}

std::vector<int> Journal_Lignes::Ids_En_Vue() const
{
    std::vector<int> ids;
    ids.reserve(m_c.vue.size());
    for (const int slot : m_c.vue)
        ids.push_back(m_c.lignes[size_t(slot)].Transfert_ID);
    return ids;
}

int Journal_Lignes::Rangee_De(int transfert_id) const
{
    // An unknown id gives -1; otherwise the result is what Position gives, which this code treats
    // as absent from the view when negative.
    const int slot = m_c.par_id.value(transfert_id, -1);
    return slot < 0 ? -1 : m_c.Position(m_ordre, slot);
}

void Journal_Lignes::Pour_Chaque_Ligne(const std::function<void(const Ligne_Transfert &)> &f) const
{
    // Slots are never removed from lignes, so flagged rows must be skipped.
    for (size_t i = 0; i < m_c.lignes.size(); ++i)
        if (!m_c.supprimee[i])
            f(m_c.lignes[i]);
}

void Journal_Lignes::toucher(int transfert_id)
{
    // While a load is awaited, every change is recorded for the replay in resultat.
    if (m_attendu)
        m_touchees.insert(transfert_id);
    // A re-read being applied is no edit made here.
    if (!m_application && !m_relues_en_cours.isEmpty() && m_relues_en_cours.contains(transfert_id)) {
        for (auto &[numero, r] : m_relectures)
            if (r->id == transfert_id && r->genre == Relecture::Etat)
                r->touchee = true;
    }
}

void Journal_Lignes::completer(Ligne_Transfert &l)
{
    // The user's name is taken from the cache when the row has none, before the derived fields are
    // computed.
    if (l.Nom_Du_User.isEmpty())
        l.Nom_Du_User = m_utilisateurs.value(l.User_ID);
    TransfertCalcFields(l);
}

bool Journal_Lignes::Ajouter_Ligne(Ligne_Transfert ligne)
{
    // A duplicate Transfert_ID is refused, so par_id stays one slot per id.
    if (m_c.par_id.contains(ligne.Transfert_ID))
        return false;
    completer(ligne);
    const bool chercher_client = ligne.Client_ID == 0;
    // Both checks come after completer, so a user is looked up only when the cache does not know
    // it.
    const bool chercher_user = ligne.Nom_Du_User.isEmpty() && !m_utilisateurs.contains(ligne.User_ID);
    const int id = ligne.Transfert_ID;
    const QString numero = ligne.Correspondant_Num;
    const int user = ligne.User_ID;
    ajouter(std::move(ligne), true);
    // The look-ups the row lacks come from the server, off the window's thread.
    if ((chercher_client || chercher_user) && m_db.isOpen()) {
        auto r = std::make_shared<Relecture>();
        r->genre = Relecture::Completion;
        r->id = id;
        r->numero = chercher_client ? numero : QString();
        r->user_id = chercher_user ? user : 0;
        // Completions share the numbering and the queue with Etat re-reads, so all of them are
        // applied in the order asked.
        const quint64 n = ++m_numero_relecture;
        m_relectures.emplace_back(n, r);
        lire_en_fond(n, r);
    }
    return true;
}

bool Journal_Lignes::ajouter(Ligne_Transfert ligne, bool de_la_session)
{
    // The new row always takes a fresh slot at the end of lignes.
    const int slot = int(m_c.lignes.size());
    m_c.lignes.push_back(std::move(ligne));
    m_c.supprimee.push_back(0);
    const Ligne_Transfert &l = m_c.lignes.back();
    m_c.par_id.insert(l.Transfert_ID, slot);
    if (de_la_session)
        m_session.insert(l.Transfert_ID);
    toucher(l.Transfert_ID);
    compter(l, 1);
    if (m_filtre.Accepte(l))
        montrer(slot);
    Q_EMIT Recap_Change();
    return true;
}

void Journal_Lignes::montrer(int slot)
{
    // A single row is announced as the range from p to p.
    const int p = m_c.Position_Insertion(m_ordre, slot);
    if (m_suivi)
        m_suivi->Avant_Insertion(p, p);
    m_c.vue.insert(m_c.vue.begin() + p, slot);
    if (m_suivi)
        m_suivi->Apres_Insertion();
}

bool Journal_Lignes::Modifier_Ligne(int transfert_id, const std::function<void(Ligne_Transfert &)> &modifier)
{
    const int slot = m_c.par_id.value(transfert_id, -1);
    if (slot < 0)
        return false;
    // This is -1 when the row is not in view, for example when it is filtered out.
    const int avant_modif = m_c.Position(m_ordre, slot);
    Ligne_Transfert &l = m_c.lignes[size_t(slot)];
    const int id = l.Transfert_ID;
    // The totals are compared before and after, so Recap_Change is emitted only when they changed.
    const Recap_Journal recap_avant = m_recap;
    compter(l, -1);
    modifier(l);
    // The key is restored because par_id and m_session are keyed by it.
    l.Transfert_ID = id; // the key of the copy does not move
    TransfertCalcFields(l);
    compter(l, 1);
    toucher(id);
    if (!(m_recap == recap_avant))
        Q_EMIT Recap_Change();
    const bool visible = m_filtre.Accepte(l);

    if (avant_modif < 0) {
        if (visible)
            montrer(slot);
        return true;
    }
    if (!visible) {
        if (m_suivi)
            m_suivi->Avant_Retrait(avant_modif);
        m_c.vue.erase(m_c.vue.begin() + avant_modif);
        if (m_suivi)
            m_suivi->Apres_Retrait();
        return true;
    }
    // The row is still in order when it sorts after its previous neighbour and before its next
    // one; then only its contents changed.
    const bool en_ordre = (avant_modif == 0 || m_c.Avant(m_ordre, m_c.vue[size_t(avant_modif - 1)], slot))
        && (avant_modif + 1 == int(m_c.vue.size()) || m_c.Avant(m_ordre, slot, m_c.vue[size_t(avant_modif + 1)]));
    if (en_ordre) {
        if (m_suivi)
            m_suivi->Rangee_Changee(avant_modif);
        return true;
    }
    // The edit moved the row in the index order: one row moves, the others stay.
    m_c.vue.erase(m_c.vue.begin() + avant_modif);
    const int p = m_c.Position_Insertion(m_ordre, slot);
    m_c.vue.insert(m_c.vue.begin() + avant_modif, slot); // back for the move notification
    if (m_suivi)
        m_suivi->Avant_Deplacement(avant_modif, p >= avant_modif ? p + 1 : p);
    m_c.vue.erase(m_c.vue.begin() + avant_modif);
    m_c.vue.insert(m_c.vue.begin() + p, slot);
    if (m_suivi) {
        m_suivi->Apres_Deplacement();
        m_suivi->Rangee_Changee(p);
    }
    return true;
}

bool Journal_Lignes::Supprimer_Ligne(int transfert_id)
{
    const int slot = m_c.par_id.value(transfert_id, -1);
    if (slot < 0)
        return false;
    const int p = m_c.Position(m_ordre, slot);
    if (p >= 0) {
        if (m_suivi)
            m_suivi->Avant_Retrait(p);
        m_c.vue.erase(m_c.vue.begin() + p);
        if (m_suivi)
            m_suivi->Apres_Retrait();
    }
    compter(m_c.lignes[size_t(slot)], -1);
    // The slot stays in lignes, flagged. Dropping the id from m_session stops the row from being
    // carried over by later loads.
    m_c.supprimee[size_t(slot)] = 1;
    m_c.par_id.remove(transfert_id);
    m_session.remove(transfert_id);
    toucher(transfert_id);
    Q_EMIT Recap_Change();
    return true;
}

bool Journal_Lignes::Recharger_Ligne(int transfert_id, QString *erreur)
{
    // With no erreur given, a closed connection returns false silently.
    if (!m_db.isOpen()) {
        if (erreur)
            *erreur = Message_Base_Perdue();
        return false;
    }
    if (erreur) {
        // The caller decides now from the stored row: one read by key on this connection (a
        // plain read, it waits for no lock), applied at once. Re-reads of the row still in
        // flight would bring an older state: they are dropped when they come.
        Relecture r;
        r.id = transfert_id;
        r.ok = lire_etat(m_db, transfert_id, r.trouvee, r.etat, r.erreur);
        for (auto &[n, e] : m_relectures)
            if (e->genre == Relecture::Etat && e->id == transfert_id)
                e->perimee = true;
        m_application = true;
        appliquer_etat(r);
        m_application = false;
        if (!r.ok)
            *erreur = r.erreur;
        return r.ok;
    }
    auto r = std::make_shared<Relecture>();
    r->id = transfert_id;
    const quint64 n = ++m_numero_relecture;
    m_relectures.emplace_back(n, r);
    // The in-flight count per id is what lets toucher see that this row has re-reads waiting.
    ++m_relues_en_cours[transfert_id];
    lire_en_fond(n, r);
    return true;
}

void Journal_Lignes::lire_en_fond(quint64 numero, const std::shared_ptr<Relecture> &r)
{
    // The watcher deletes itself after finishing. The Relecture lives on through the shared_ptr
    // held by the queue and by both lambdas.
    auto *veilleur = new QFutureWatcher<bool>(this);
    connect(veilleur, &QFutureWatcher<bool>::finished, this, [this, veilleur, numero, r] {
        veilleur->deleteLater();
        relecture_lue(numero, r);
    });
    veilleur->setFuture(Executer_En_Fond<bool>(m_db, [r](QSqlDatabase db) {
        // The fields read are written here and read on the window's thread once the future is
        // finished; the request fields are not written meanwhile.
        if (r->genre == Relecture::Etat) {
            r->ok = lire_etat(db, r->id, r->trouvee, r->etat, r->erreur);
            return r->ok;
        }
        // Kept prepared on this thread's connection: one of these for each new row.
        if (!r->numero.isEmpty()) {
            // No match leaves client_id at 0, which appliquer_relectures treats as nothing found.
            const QVariant client =
                Valeur_SQL(db, QStringLiteral("select Client_ID from client_numero_table where Numero_Tel=?"), {r->numero});
            if (client.isValid())
                r->client_id = client.toInt();
        }
        if (r->user_id != 0)
            r->nom_user = Valeur_SQL(db, QStringLiteral("select Nom from user_table where User_ID=?"), {r->user_id}).toString();
        r->ok = true;
        return true;
    }));
}

void Journal_Lignes::relecture_lue(quint64 numero, std::shared_ptr<Relecture> lue)
{
    for (auto &[n, r] : m_relectures) {
        if (n != numero)
            continue;
        // Only a successful, touched and not stale Etat read is restarted. Failed reads are queued
        // as they are and reported through Ligne_Relue.
        if (r->genre == Relecture::Etat && r->touchee && r->ok && !r->perimee) {
            // The row changed here meanwhile: what was read may predate it; read again, in place
            // (the reading is over, nothing else writes the request now).
            r->touchee = false;
            r->ok = false;
            r->erreur.clear();
            r->trouvee = false;
            r->etat = Ligne_Transfert();
            lire_en_fond(numero, r);
            return;
        }
        r->lue = true;
        break;
    }
    Q_UNUSED(lue)
    appliquer_relectures();
}

void Journal_Lignes::appliquer_relectures()
{
    m_application = true;
    const auto fin = qScopeGuard([this] { m_application = false; });
    // Only the front of the queue is applied, so a read that finished early waits for every read
    // asked before it. The scope guard clears m_application on every way out.
    while (!m_relectures.empty() && m_relectures.front().second->lue) {
        const std::shared_ptr<Relecture> r = m_relectures.front().second;
        m_relectures.pop_front();
        r->appliquee = true;
        if (r->genre == Relecture::Completion) {
            if (r->nom_user)
                m_utilisateurs.insert(r->user_id, *r->nom_user);
            // Nothing is done when the row has since been removed or neither look-up found
            // anything.
            if (!Ligne_Par_ID(r->id) || (r->client_id == 0 && !r->nom_user))
                continue;
            Modifier_Ligne(r->id, [&r](Ligne_Transfert &l) {
                // Only empty fields are filled, so a value set here while the look-up ran is kept.
                if (l.Client_ID == 0)
                    l.Client_ID = r->client_id;
                if (l.Nom_Du_User.isEmpty() && r->nom_user)
                    l.Nom_Du_User = *r->nom_user;
            });
            continue;
        }
        const auto it = m_relues_en_cours.find(r->id);
        // At zero the id is dropped, so toucher stops marking re-reads for it.
        if (it != m_relues_en_cours.end() && --*it <= 0)
            m_relues_en_cours.erase(it);
        if (r->perimee)
            Q_EMIT Ligne_Relue(r->id, true, QString());
        else
            appliquer_etat(*r);
    }
}

void Journal_Lignes::appliquer_etat(const Relecture &r)
{
    // A failed read leaves the row as it is and reports the error.
    if (!r.ok) {
        Q_EMIT Ligne_Relue(r.id, false, r.erreur);
        return;
    }
    if (!r.trouvee) {
        // No longer stored: the row leaves the copy.
        Supprimer_Ligne(r.id);
    } else {
        const Ligne_Transfert &e = r.etat;
        // Only the stored state is copied; the other fields of the in-memory row are kept.
        // Ligne_Relue still reports ok when the row is no longer held here.
        Modifier_Ligne(r.id, [&e](Ligne_Transfert &l) {
            l.Status = e.Status;
            l.Message_Transfert = e.Message_Transfert;
            l.Operation_Payee = e.Operation_Payee;
            l.Ancien_Credit = e.Ancien_Credit;
            l.Nouveau_Credit = e.Nouveau_Credit;
            l.Requete_Envoyee = e.Requete_Envoyee;
            l.Verification = e.Verification;
            l.Ecart = e.Ecart;
            l.Remplacee_Par = e.Remplacee_Par;
            l.Supprimee = e.Supprimee;
            l.Message_Initial = e.Message_Initial;
        });
    }
    Q_EMIT Ligne_Relue(r.id, true, QString());
}

void Journal_Lignes::Appliquer_Changements(const QList<int> &transferts, const Lignes_Journal &lignes)
{
    QHash<int, const Ligne_Transfert *> stockees;
    for (const Ligne_Transfert &l : lignes)
        if (!stockees.contains(l.Transfert_ID)) // the journal's row comes before the archive's
            stockees.insert(l.Transfert_ID, &l);
    for (const int id : transferts) {
        // An operation this station's engine is running: the engine alone moves it.
        const Ligne_Transfert *ici = Ligne_Par_ID(id);
        // Session rows that are waiting or running are skipped whatever the server holds.
        if (ici && m_session.contains(id) && (ici->Status == Statut_Transfert::En_Attente || ici->Status == Statut_Transfert::En_Cours))
            continue;
        const Ligne_Transfert *stockee = stockees.value(id, nullptr);
        // Three cases follow: no stored row removes the row here; a row held here is replaced
        // whole, with its key restored by Modifier_Ligne; an unknown row the filter accepts is
        // added, but not as a session row.
        if (!stockee)
            Supprimer_Ligne(id);
        else if (m_c.par_id.contains(id))
            Modifier_Ligne(id, [stockee](Ligne_Transfert &l) { l = *stockee; });
        else if (m_filtre.Accepte(*stockee))
            ajouter(*stockee, false);
    }
}
