#include "storage/requetes_preparees.h"

#include "storage/erreur_base.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>


namespace {

// A connection's statements, kept past this many they are dropped together (the program has
// fewer; a caller building texts would otherwise grow the set without end).
constexpr qsizetype Statements_Max = 200;

const QString Nom_Reserve = QStringLiteral("korvane_requetes_preparees");

class Reserve : public QObject
{
public:
    explicit Reserve(QObject *pilote) : QObject(pilote) { setObjectName(Nom_Reserve); }

    QHash<QString, QSqlQuery> requetes;
    const void *connexion = nullptr;
};

// The client library's handle of the open connection: a new one means new statements.
const void *poignee(const QSqlDriver *pilote)
{
    const QVariant h = pilote->handle();
    return h.isValid() && h.metaType().flags().testFlag(QMetaType::IsPointer) ? *static_cast<void *const *>(h.constData())
                                                                              : nullptr;
}

// The connection's statements, or none when the driver belongs to another thread (a child
// object cannot be given to it from here).
Reserve *reserve(const QSqlDatabase &db)
{
    QSqlDriver *pilote = db.driver();
    if (!pilote || pilote->thread() != QThread::currentThread())
        return nullptr;
    Reserve *r = nullptr;
    for (QObject *enfant : pilote->children())
        if (enfant->objectName() == Nom_Reserve) {
            r = static_cast<Reserve *>(enfant);
            break;
        }
    if (!r)
        r = new Reserve(pilote);
    const void *h = poignee(pilote);
    if (r->connexion != h) {
        r->requetes.clear();
        r->connexion = h;
    }
    return r;
}

// Qt's text for a failed reset: the statement was not sent to the server.
bool reset_refuse(const QSqlError &e)
{
    static const QString texte =
        QStringLiteral("QMYSQL: ") + QCoreApplication::translate("QMYSQLResult", "Unable to reset statement");
    return e.type() == QSqlError::StatementError && e.driverText() == texte;
}

void poser(QString *erreur, const QSqlError &e, const QSqlDatabase &db)
{
    const QString texte = Texte_Erreur_Base(e, db.isOpen());
    if (erreur)
        *erreur = texte;
}

} // namespace

bool Executer_Preparee(QSqlDatabase db, const QString &sql, const QVariantList &valeurs, QString *erreur,
                       const std::function<void(QSqlQuery &)> &lire)
{
    Reserve *r = db.isOpen() ? reserve(db) : nullptr;
    if (!r) {
        bool ok = false;
        QSqlQuery q = Executer_Requete(db, sql, valeurs, erreur, &ok);
        if (ok && lire)
            lire(q);
        return ok;
    }
    for (int essai = 0;; ++essai) {
        // Out of the set while it runs: a statement run from lire gets its own.
        const auto gardee = r->requetes.constFind(sql);
        const bool preparee = gardee != r->requetes.cend();
        QSqlQuery q = preparee ? r->requetes.take(sql) : QSqlQuery(db);
        if (!preparee && !q.prepare(sql)) {
            poser(erreur, q.lastError(), db);
            return false;
        }
        for (int i = 0; i < valeurs.size(); ++i)
            q.bindValue(i, valeurs.at(i));
        if (q.exec()) {
            if (lire)
                lire(q);
            q.finish();
            if (r->requetes.size() >= Statements_Max)
                r->requetes.clear();
            r->requetes.insert(sql, q);
            return true;
        }
        const QSqlError e = q.lastError();
        // A statement of a connection since closed: nothing ran, prepare it again.
        if (essai == 0 && reset_refuse(e))
            continue;
        poser(erreur, e, db);
        return false;
    }
}

bool Ecrire_Preparee(QSqlDatabase db, const QString &sql, const QVariantList &valeurs, Effet_Ecriture *effet,
                     QString *erreur)
{
    *effet = {};
    return Executer_Preparee(db, sql, valeurs, erreur, [effet](QSqlQuery &q) {
        *effet = {q.lastInsertId().toLongLong(), q.numRowsAffected()};
    });
}
