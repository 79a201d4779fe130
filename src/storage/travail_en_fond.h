#pragma once
// Long reads off the window thread (which also drives the modems): the work runs on a pool
// thread through that thread's own connection (Connexion_Du_Fil: a clone of the program's,
// opened once per thread and reused by the later works there). The caller watches the returned
// future (QFutureWatcher) and reads its one result on its own thread.

#include "storage/connexion_du_fil.h"

#include <QFuture>
#include <QPromise>
#include <QSqlDatabase>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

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
    const QString empreinte = Empreinte_Connexion(db);
    QThreadPool::globalInstance()->start([promesse, source, empreinte, travail = std::move(travail)] {
        promesse->addResult(travail(Connexion_Du_Fil(source, empreinte)));
        promesse->finish();
    });
    return futur;
}
