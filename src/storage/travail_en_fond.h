#pragma once
// Long reads off the window thread (which also drives the modems): the work runs on a pool
// thread through its own connection, a clone of the program's (same server, same account),
// opened for the work and removed after it. The caller watches the returned future
// (QFutureWatcher) and reads its one result on its own thread.

#include <QFuture>
#include <QPromise>
#include <QSqlDatabase>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

// A connection of the current thread cloned from the named one; closed and removed with it.
class Connexion_De_Fond
{
public:
    explicit Connexion_De_Fond(const QString &connexionSource);
    ~Connexion_De_Fond();
    Connexion_De_Fond(const Connexion_De_Fond &) = delete;
    Connexion_De_Fond &operator=(const Connexion_De_Fond &) = delete;

    // Open, or closed with Erreur() set when the server could not be reached.
    QSqlDatabase Base() const;
    QString Erreur() const { return m_erreur; }

private:
    QString m_nom;
    QString m_erreur;
};

// Runs travail(base) on a pool thread; the future carries its result. When the clone cannot
// be opened, travail still runs and finds its connection closed (its queries then fail and it
// reports as it does for any database failure).
template <typename T>
QFuture<T> Executer_En_Fond(const QSqlDatabase &db, std::function<T(QSqlDatabase)> travail)
{
    auto promesse = std::make_shared<QPromise<T>>();
    QFuture<T> futur = promesse->future();
    promesse->start();
    const QString source = db.connectionName();
    QThreadPool::globalInstance()->start([promesse, source, travail = std::move(travail)] {
        {
            Connexion_De_Fond connexion(source);
            promesse->addResult(travail(connexion.Base()));
        }
        promesse->finish();
    });
    return futur;
}
