/*
 * Polls the server on a timer for journal changes after a mark and applies them to a Transfert
 * copy. Regarder notes the copy's source and load count, then runs the read on a background
 * connection, with a trim of the stamps table at most hourly. termine runs when the watcher
 * finishes. It applies the rows only if those notes still hold, then advances the mark. Every look
 * ends with Regarde.
 */
#include "journal/veille_journal.h"

#include "journal/transfert.h"
#include "storage/travail_en_fond.h"

Veille_Journal::Veille_Journal(Transfert &journal, QSqlDatabase db, QObject *parent)
    : QObject(parent)
    , m_journal(journal)
    , m_db(db)
{
    connect(&m_minuterie, &QTimer::timeout, this, &Veille_Journal::Regarder);
    connect(&m_attente, &QFutureWatcher<Changements_Journal>::finished, this, &Veille_Journal::termine);
    m_horloge.start();
}

Veille_Journal::~Veille_Journal()
{
    m_minuterie.stop();
    // The watcher is disconnected before waiting, so termine does not run on an object being
    // destroyed.
    m_attente.disconnect(this);
    m_attente.waitForFinished();
}

bool Veille_Journal::Demarrer(int intervalleMs, QString *erreur)
{
    m_marque = Derniere_Marque_Journal(m_db, erreur);
    if (m_marque < 0)
        return false;
    m_ecart_depuis = 0;
    m_minuterie.start(intervalleMs);
    return true;
}

void Veille_Journal::Arreter()
{
    m_minuterie.stop();
}

void Veille_Journal::Regarder()
{
    // No look before a successful Demarrer, while one is in flight, or while the copy is loading.
    if (m_marque < 0 || m_attente.isRunning() || m_journal.Chargement_En_Cours())
        return;
    const qint64 depuis = m_marque;
    const bool archive = m_journal.source() == Transfert::Source_Tout;
    m_source = m_journal.source();
    m_installations = m_journal.Installations();
    // The first look trims, then one look an hour. termine sets m_elague_a back to -1 when batches
    // were left, so the next look trims again.
    const bool elaguer = m_elague_a < 0 || m_horloge.elapsed() - m_elague_a >= Intervalle_Elagage_Ms;
    if (elaguer)
        m_elague_a = m_horloge.elapsed();
    m_attente.setFuture(Executer_En_Fond<Changements_Journal>(m_db, [depuis, archive, elaguer](QSqlDatabase base) {
        // A failed trim is tried again in an hour; an unfinished one at the next look.
        const qint64 parties = elaguer ? Elaguer_Changements_Journal(base, Changements_Gardes, Lots_Elagage) : 0;
        Changements_Journal c = Lire_Changements_Journal(base, depuis, archive);
        // Using all Lots_Elagage batches means more stamps may remain to trim.
        c.reste_a_elaguer = parties >= qint64(Lots_Elagage) * Lot_Elagage_Changements;
        return c;
    }));
}

void Veille_Journal::termine()
{
    const Changements_Journal c = m_attente.result();
    // This is checked before ok, so a failed read still asks for another trim.
    if (c.reste_a_elaguer)
        m_elague_a = -1;
    if (!c.ok) {
        Q_EMIT Regarde(false, c.erreur);
        return;
    }
    // A load began or ended, or the view changed source, while the server answered: the next look
    // reads the same changes again over the new rows.
    if (m_installations != m_journal.Installations() || m_journal.Chargement_En_Cours() || m_journal.source() != m_source) {
        Q_EMIT Regarde(true, QString());
        return;
    }
    m_journal.Appliquer_Changements(c.transferts, c.lignes);
    // The mark advances only after the rows are applied. Marque_Suivante weighs the stamps read
    // against the clock and Attente_Ecart_Ms.
    m_marque = Marque_Suivante(m_marque, c.marques, m_horloge.elapsed(), Attente_Ecart_Ms, m_ecart_depuis);
    Q_EMIT Regarde(true, QString());
}
