#include "journal/chargeur_journal.h"

#include "storage/sql.h"

#include "journal/requete_journal.h"

#include <QSqlError>

namespace {

std::atomic<int> compteur_connexions{0};

} // namespace

class Chargeur_Journal::Travailleur : public QObject
{
public:
    Travailleur(const QString &modele, std::shared_ptr<std::atomic<quint64>> dernier)
        : m_modele(modele)
        , m_dernier(std::move(dernier))
        , m_nom(QStringLiteral("korvane_chargeur_%1").arg(++compteur_connexions))
    {
    }

    ~Travailleur() override
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_nom, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_nom);
    }

    Resultat_Journal Traiter(quint64 numero, Demande_Journal &d)
    {
        Resultat_Journal r;
        r.numero = numero;
        const auto annule = [&] { return m_dernier->load() != numero; };
        if (annule())
            return r;
        auto contenu = std::make_shared<Contenu_Journal>();
        const Requete_Journal requete = Requete_Lignes_Journal(d.avecArchive, d.filtre, d.index);
        QSqlDatabase db;
        // A connection the server dropped (it restarted) is opened again once: a read is safe
        // to repeat.
        for (int essai = 0; essai < 2; ++essai) {
            r.erreur.clear();
            contenu->lignes.clear();
            db = connexion(&r.erreur);
            if (!db.isOpen())
                return r;
            if (Lire_Lignes_Journal(db, requete, Lire_Utilisateurs(db), contenu->lignes, annule, &r.erreur))
                break;
            if (r.erreur != Message_Base_Perdue())
                return r;
            db.close();
            if (essai == 1)
                return r;
        }
        if (annule())
            return r;
        fusionner(*contenu, std::move(d.prioritaires));
        Ordre_Journal ordre;
        Ordre_Journal::Lire(d.index, &ordre);
        contenu->Preparer(d.filtre, ordre);
        QVariantList valeurs;
        const QString condition = d.filtre.Condition_SQL(valeurs);
        r.recap = Calculer_Recap(db, condition, valeurs);
        r.contenu = std::move(contenu);
        r.ok = true;
        return r;
    }

private:
    QSqlDatabase connexion(QString *erreur)
    {
        QSqlDatabase db = QSqlDatabase::database(m_nom, false);
        if (!db.isValid())
            db = QSqlDatabase::cloneDatabase(m_modele, m_nom);
        if (!db.isOpen() && !db.open())
            *erreur = db.lastError().text();
        return db;
    }

    static void fusionner(Contenu_Journal &c, std::vector<Ligne_Transfert> prioritaires)
    {
        if (prioritaires.empty())
            return;
        QHash<int, size_t> position;
        for (size_t i = 0; i < prioritaires.size(); ++i)
            position.insert(prioritaires[i].Transfert_ID, i);
        std::vector<char> pris(prioritaires.size(), 0);
        for (Ligne_Transfert &l : c.lignes) {
            const auto it = position.constFind(l.Transfert_ID);
            if (it != position.constEnd()) {
                l = prioritaires[*it];
                pris[*it] = 1;
            }
        }
        for (size_t i = 0; i < prioritaires.size(); ++i)
            if (!pris[i])
                c.lignes.push_back(std::move(prioritaires[i]));
    }

    QString m_modele;
    std::shared_ptr<std::atomic<quint64>> m_dernier;
    QString m_nom;
};

Chargeur_Journal::Chargeur_Journal(QSqlDatabase modele, QObject *parent)
    : QObject(parent)
    , m_dernier(std::make_shared<std::atomic<quint64>>(0))
{
    qRegisterMetaType<Resultat_Journal>();
    m_thread.setObjectName(QStringLiteral("Chargeur_Journal"));
    m_travailleur = new Travailleur(modele.connectionName(), m_dernier);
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
    const quint64 numero = m_dernier->load() + 1;
    m_dernier->store(numero);
    m_attendu = numero;
    auto d = std::make_shared<Demande_Journal>(std::move(demande));
    Travailleur *t = m_travailleur;
    QMetaObject::invokeMethod(m_travailleur, [this, t, numero, d] {
        Resultat_Journal r = t->Traiter(numero, *d);
        if (r.numero == 0 || (!r.ok && r.erreur.isEmpty()))
            return; // cancelled
        QMetaObject::invokeMethod(this, [this, r] {
            if (r.numero != m_attendu)
                return;
            m_attendu = 0;
            Q_EMIT Termine(r);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    return numero;
}

void Chargeur_Journal::Annuler()
{
    m_dernier->store(m_dernier->load() + 1);
    m_attendu = 0;
}

void Chargeur_Journal::Jeter(std::shared_ptr<Contenu_Journal> contenu)
{
    QMetaObject::invokeMethod(m_travailleur, [c = std::move(contenu)]() mutable { c.reset(); },
                              Qt::QueuedConnection);
}
