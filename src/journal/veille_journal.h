#pragma once
// Veille_Journal: keeps a station's journal copy in step with the other stations. Every few
// seconds it asks the server, off the window's thread, what changed since its last look and
// hands the changed rows to the copy, which changes one row of the view for each (the user's
// filter, sort and selection stay). No look while the copy is loading or one is in flight.

#include "journal/changements_journal.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QSqlDatabase>
#include <QTimer>

class Transfert;

class Veille_Journal : public QObject
{
    Q_OBJECT
public:
    static constexpr int Intervalle_Ms = 2000;
    // A gap in the stamps is waited for this long (a statement not yet ended), then passed.
    static constexpr int Attente_Ecart_Ms = 5000;
    // The stamps table keeps the newest ones only (about 14 000 operations' worth), trimmed by a
    // look at the start and then every hour, at most Lots_Elagage batches a look.
    static constexpr qint64 Changements_Gardes = 100000;
    static constexpr int Lots_Elagage = 20;
    static constexpr qint64 Intervalle_Elagage_Ms = 3600 * 1000;

    Veille_Journal(Transfert &journal, QSqlDatabase db, QObject *parent = nullptr);
    ~Veille_Journal() override;

    // Takes the newest stamp as the mark (what the copy holds already) and starts looking.
    // False with the database error when the mark cannot be read (then no look is made).
    bool Demarrer(int intervalleMs = Intervalle_Ms, QString *erreur = nullptr);
    void Arreter();
    // One look now (when none is in flight).
    void Regarder();
    qint64 Marque() const { return m_marque; }

Q_SIGNALS:
    // A look ended (applied or not: a load took over, or the server failed with erreur).
    void Regarde(bool ok, const QString &erreur);

private:
    void termine();

    Transfert &m_journal;
    QSqlDatabase m_db;
    QTimer m_minuterie;
    QFutureWatcher<Changements_Journal> m_attente;
    QElapsedTimer m_horloge;
    qint64 m_marque = -1;
    qint64 m_ecart_depuis = 0;
    qint64 m_elague_a = -1; // when the stamps were last trimmed (m_horloge), -1: never
    int m_source = 0;
    quint64 m_installations = 0; // the copy's loads when the look in flight was asked
};
