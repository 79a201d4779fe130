#include "journal/chargeur_journal.h"

#include "journal/requete_journal.h"
#include "storage/connexion_du_fil.h"
#include "storage/sql.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>

Recap_Journal Totaux_Journal(QSqlDatabase db, bool avecArchive, const Filtre_Journal &filtre,
                             const Contenu_Journal &contenu)
{
    // The rows in view are the journal's part of the totals (same condition): one pass over them.
    Recap_Journal r;
    for (const int slot : contenu.vue) {
        const Ligne_Transfert &l = contenu.lignes[size_t(slot)];
        Compter_Ligne(r, l.Status, l.Montant_Transfert, l.Supplement, 1);
    }
    if (avecArchive) {
        r.Nombre = qint64(contenu.vue.size());
        return r;
    }
    // The journal alone was read; the totals still cover the archive.
    QVariantList valeurs;
    const QString condition = filtre.Condition_SQL(valeurs);
    const Recap_Journal archive = Calculer_Recap_Archive(db, condition, valeurs);
    r.Envoye += archive.Envoye;
    r.Supplement += archive.Supplement;
    r.Recu += archive.Recu;
    r.Manque += archive.Manque;
    r.Nombre = archive.Nombre < 0 ? -1 : archive.Nombre + qint64(contenu.vue.size());
    return r;
}

class Chargeur_Journal::Travailleur : public QObject
{
public:
    Travailleur(const QString &modele, std::shared_ptr<std::atomic<quint64>> dernier,
                std::shared_ptr<std::atomic<qint64>> connexion_serveur)
        : m_modele(modele)
        , m_dernier(std::move(dernier))
        , m_connexion_serveur(std::move(connexion_serveur))
    {
    }

    // partiel receives the first page of a large view while the rest is read.
    Resultat_Journal Traiter(quint64 numero, Demande_Journal &d, const std::function<void(Resultat_Journal)> &partiel)
    {
        Resultat_Journal r;
        r.numero = numero;
        m_empreinte = d.empreinte;
        const auto annule = [&] { return m_dernier->load() != numero; };
        if (annule())
            return r;
        QSqlDatabase db;
        QHash<int, QString> utilisateurs;
        bool utilisateurs_lus = false;
        // A read is safe to repeat: once more when the server dropped the connection (it
        // restarted), or when a cancellation meant for the previous request stopped this one.
        const auto lire = [&](const Requete_Journal &requete, Lignes_Journal &lignes) {
            for (int essai = 0; essai < 2; ++essai) {
                r.erreur.clear();
                lignes.clear();
                db = connexion(&r.erreur);
                if (!db.isOpen())
                    return false;
                if (!utilisateurs_lus) {
                    utilisateurs = Lire_Utilisateurs(db);
                    utilisateurs_lus = true;
                }
                if (Lire_Lignes_Journal(db, requete, utilisateurs, lignes, annule, &r.erreur))
                    return true;
                if (annule())
                    break;
                const bool perdue = r.erreur == Message_Base_Perdue();
                const bool arretee = db.lastError().nativeErrorCode() == QLatin1String("1317");
                if (perdue)
                    db.close();
                if (!perdue && !arretee)
                    break;
            }
            if (annule())
                r.erreur.clear();
            else if (db.isOpen())
                db.close(); // opened again by the next request
            return false;
        };
        Ordre_Journal ordre;
        Ordre_Journal::Lire(d.index, &ordre);
        if (d.premiere_page > 0) {
            // The server counts first (an index does it): only a large view is worth a first page.
            db = connexion(&r.erreur);
            if (!db.isOpen())
                return r;
            QVariantList valeurs;
            const QString condition = d.filtre.Condition_SQL(valeurs);
            Resultat_Journal p;
            p.numero = numero;
            p.recap = Calculer_Recap(db, condition, valeurs);
            if (annule())
                return r;
            if (p.recap.Nombre > d.seuil_premiere_page) {
                auto page = std::make_shared<Contenu_Journal>();
                if (!lire(Requete_Lignes_Journal(d.avecArchive, d.filtre, d.index, d.premiere_page), page->lignes)
                    || annule())
                    return r;
                const int lues = int(page->lignes.size());
                page->Fusionner(d.prioritaires);
                page->Preparer(d.filtre, ordre);
                page->Couper_Apres_Lues(lues);
                p.contenu = std::move(page);
                p.ok = true;
                p.partiel = true;
                partiel(std::move(p));
            }
        }

        auto contenu = std::make_shared<Contenu_Journal>();
        if (!lire(Requete_Lignes_Journal(d.avecArchive, d.filtre, d.index), contenu->lignes) || annule())
            return r;
        contenu->Fusionner(std::move(d.prioritaires));
        contenu->Preparer(d.filtre, ordre);
        r.recap = Totaux_Journal(db, d.avecArchive, d.filtre, *contenu);
        r.contenu = std::move(contenu);
        r.ok = true;
        return r;
    }

private:
    // The thread's own session, kept between loads; its server id for KILL QUERY.
    QSqlDatabase connexion(QString *erreur)
    {
        bool nouvelle = false;
        QSqlDatabase db = Connexion_Du_Fil(m_modele, m_empreinte, erreur, &nouvelle);
        if (nouvelle) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next())
                m_connexion_serveur->store(q.value(0).toLongLong());
        }
        return db;
    }

    QString m_modele;
    QString m_empreinte;
    std::shared_ptr<std::atomic<quint64>> m_dernier;
    std::shared_ptr<std::atomic<qint64>> m_connexion_serveur;
};

Chargeur_Journal::Chargeur_Journal(QSqlDatabase modele, QObject *parent)
    : QObject(parent)
    , m_modele(modele)
    , m_dernier(std::make_shared<std::atomic<quint64>>(0))
    , m_connexion_serveur(std::make_shared<std::atomic<qint64>>(0))
{
    m_thread.setObjectName(QStringLiteral("Chargeur_Journal"));
    m_travailleur = new Travailleur(modele.connectionName(), m_dernier, m_connexion_serveur);
    m_travailleur->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_travailleur, &QObject::deleteLater);
    m_thread.start();
}

Chargeur_Journal::~Chargeur_Journal()
{
    Annuler();
    m_thread.quit();
    m_thread.wait();
}

quint64 Chargeur_Journal::Demander(Demande_Journal demande)
{
    if (m_attendu != 0)
        arreter_requete();
    const quint64 numero = m_dernier->load() + 1;
    m_dernier->store(numero);
    m_attendu = numero;
    demande.empreinte = Empreinte_Connexion(m_modele);
    auto d = std::make_shared<Demande_Journal>(std::move(demande));
    Travailleur *t = m_travailleur;
    QMetaObject::invokeMethod(m_travailleur, [this, t, numero, d] {
        const auto envoyer = [this](Resultat_Journal r) {
            QMetaObject::invokeMethod(this, [this, r]() mutable { livrer(std::move(r)); }, Qt::QueuedConnection);
        };
        Resultat_Journal r = t->Traiter(numero, *d, envoyer);
        if (r.numero == 0 || (!r.ok && r.erreur.isEmpty()))
            return; // cancelled
        envoyer(std::move(r));
    }, Qt::QueuedConnection);
    return numero;
}

void Chargeur_Journal::livrer(Resultat_Journal r)
{
    if (r.numero == m_attendu) {
        if (!r.partiel)
            m_attendu = 0;
        Q_EMIT Termine(r);
    }
    // Rows nobody took (a newer request came meanwhile) are freed off the window's thread.
    if (r.contenu)
        Jeter(std::move(r.contenu));
}

void Chargeur_Journal::Annuler()
{
    m_dernier->store(m_dernier->load() + 1);
    if (m_attendu != 0)
        arreter_requete();
    m_attendu = 0;
}

void Chargeur_Journal::arreter_requete()
{
    // The server stops the statement in flight at once (a year of rows takes a while); the
    // loader's thread then takes the newer request.
    const qint64 id = m_connexion_serveur->load();
    if (id > 0 && m_modele.isOpen())
        Executer_SQL(m_modele, QStringLiteral("KILL QUERY %1").arg(id)); // a number the server gave; KILL takes no placeholder
}

void Chargeur_Journal::Jeter(std::shared_ptr<Contenu_Journal> contenu)
{
    QMetaObject::invokeMethod(m_travailleur, [c = std::move(contenu)]() mutable { c.reset(); },
                              Qt::QueuedConnection);
}
