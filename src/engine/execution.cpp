/*
 * Runs the transfer engine's launch path and its session-wide steps. A launch or relaunch first
 * writes the journal row in lancer and emits Ligne_Ajoutee. It then queues the row on the station
 * matching the number's operator and starts that link only when its port is free. The constructor
 * builds one station per operator on a shared context: the journal, the outcome writes and the
 * cancellation keys. It relays each station's signals as the engine's own. Reconnection, start-up
 * recovery and destruction pass through the queued outcome writes and the journal registry.
 */
#include "engine/execution.h"

#include "storage/horloge_serveur.h"
#include "engine/sons.h"
#include "storage/parametres.h"
#include "storage/poste.h"
#include "storage/sql.h"

Execution::Execution(const Parametres_Globaux &parametres, QSqlDatabase db, Interface_Utilisateur *interface_utilisateur,
                     const QString &dossier_programme, const Durees_Moteur &durees, QObject *parent)
    : QObject(parent)
    , m_parametres(parametres)
    , m_interface(this)
    , m_dossier(dossier_programme)
    , m_durees(durees)
    , m_registre(db)
    , m_ecritures(m_interface, durees.Reessai_Ecriture)
    , m_liaisons(dossier_programme)
{
    // A single default-constructed Interface_Utilisateur, shared by every engine, takes the
    // messages when no interface is given, so m_interface always has a target.
    static Interface_Utilisateur silence;
    m_interface.Definir_Cible(interface_utilisateur ? interface_utilisateur : &silence);
    m_liaisons.Definir_Pins(parametres);
    m_registre.Definir_Poste(Identifiant_Poste(m_dossier));
    // The shop's setting, else the engine's default (tests shorten it).
    m_registre.Definir_Delai_Preuve(parametres.Minutes_Preuve_Solde > 0 ? parametres.Minutes_Preuve_Solde * 60000
                                                                         : m_durees.Preuve_Solde);
    // The outcome sounds the main window plays; a shop's own files are left alone.
    Installer_Sons(m_dossier);

    // The context refers to members already built above, so every station shares the same journal,
    // outcome queue and cancellation keys.
    const Contexte_Moteur contexte{m_parametres, m_registre, m_interface, m_durees, m_dossier, m_ecritures, m_annulation};
    for (Operateur op : Tous_Les_Operateurs) {
        m_postes[op] = std::make_unique<Poste_Operateur>(op, m_liaisons[op], contexte);
        Poste_Operateur *p = m_postes[op].get();
        connect(p, &Poste_Operateur::Etat_Port_Change, this, &Execution::Etat_Port_Change);
        connect(p, &Poste_Operateur::Operation_Terminee, this, &Execution::Operation_Terminee);
        connect(p, &Poste_Operateur::Activation_Mobilis_Echouee, this, &Execution::Activation_Mobilis_Echouee);
        connect(p, &Poste_Operateur::Ligne_Changee, this, &Execution::Ligne_Changee);
        connect(p, &Poste_Operateur::Ligne_A_Relire, this, &Execution::Ligne_A_Relire);
    }
}

Execution::~Execution()
{
    // Stations are stopped before the flush, then the registry runs its recovery of interrupted
    // rows with no error collected.
    for (const std::unique_ptr<Poste_Operateur> &p : m_postes)
        p->Arreter();
    // The session ends: what is still queued was never sent, what is in a dialogue may have been.
    m_ecritures.Terminer();
    m_registre.Recuperer_Operations(nullptr);
}

void Execution::Reprendre_Apres_Reconnexion()
{
    // If the waiting writes fail again, from a lost server or a fresh lock, the links are left
    // alone. Otherwise only idle stations holding queued rows are restarted.
    if (!m_ecritures.Reprendre())
        return;
    for (const std::unique_ptr<Poste_Operateur> &p : m_postes)
        if (p->Libre() && !p->File().empty())
            p->Envoyer_la_requette();
}

QList<int> Execution::Recuperer_Operations_Interrompues()
{
    QString erreur;
    const QList<Registre_Journal::Operation_Inconnue> inconnues = m_registre.Recuperer_Operations(&erreur);
    // An error is reported, but any rows returned are still listed and handed to their stations.
    if (!erreur.isEmpty())
        Signaler_Erreur_SQL(m_interface, erreur);
    QList<int> ids;
    for (const Registre_Journal::Operation_Inconnue &o : inconnues) {
        ids << o.Transfert_ID;
        // The first reading of that telephone settles it, before anything else goes out on it.
        const Operateur op = Operateur_Du_Numero(o.Correspondant_Num);
        // A number of no known operator stays in the returned list, but no station is told to
        // settle it.
        if (op != Aucun_Operateur)
            Poste(op).Ajouter_A_Regler(o.Transfert_ID);
    }
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Launch

int Execution::Lancer_Operation(const Demande_Operation &demande, QString *erreur)
{
    return lancer(demande, erreur, 0, nullptr);
}

int Execution::Relancer_Operation(int ancien_id, int user_id, Registre_Journal::Refus *refus, QString *erreur)
{
    // The stored row decides what is sent again, never the window's copy.
    const Registre_Journal::Ligne_Stockee a = m_registre.Lire_Operation(ancien_id, erreur);
    // Nothing is written; refus is set only when the caller passed a pointer.
    if (!a.trouvee) {
        if (refus)
            *refus = Registre_Journal::Refus::Introuvable;
        return 0;
    }
    Demande_Operation d;
    d.Mode_ID = a.Mode_ID;
    d.User_ID = user_id;
    d.Client = a.Client;
    d.Numero = a.Correspondant_Num;
    d.Montant = a.Montant;
    d.Supplement = a.Supplement;
    d.Reponse = a.Reponse;
    d.Choix = a.Choix;
    // Passing ancien_id makes the insertion replace the old row, and refus carries any refusal.
    const int id = lancer(d, erreur, ancien_id, refus);
    if (id != 0) {
        // The old row leaves the queues only once the new row exists, so a refused relaunch leaves
        // every queue as it was.
        Retirer_Des_Files(ancien_id);
        // Kept as evidence when its request reached a telephone, gone otherwise.
        Q_EMIT Ligne_A_Relire(ancien_id);
    }
    return id;
}

int Execution::lancer(const Demande_Operation &d, QString *erreur, int remplace, Registre_Journal::Refus *refus)
{
    // The server's time: a station whose clock is off files its sales on the server's day.
    const QDateTime maintenant = Horloge_Serveur::Maintenant();
    // Milliseconds are dropped; for example 14:05:09.734 becomes 14:05:09. The same instant also
    // gives the date, the timestamp and the queue row's time.
    const QTime heure(maintenant.time().hour(), maintenant.time().minute(), maintenant.time().second());

    Registre_Journal::Nouvelle_Operation n;
    n.Mode_ID = d.Mode_ID;
    n.Correspondant_Num = d.Numero;
    n.Montant = d.Montant;
    n.Supplement = d.Supplement;
    n.Date = maintenant.date();
    n.Heure = heure;
    // Waiting, stored: until the link takes it, no reader takes it for a failure.
    n.Status = d.Mode_ID == Mode_Operation::Reception ? Statut_Transfert::Reception
             : d.Mode_ID == Mode_Operation::Manque ? Statut_Transfert::Manque : Statut_Transfert::En_Attente;
    n.Reponse = d.Reponse;
    n.Choix = d.Choix;
    n.User_ID = d.User_ID;
    n.DateHeure = Horodatage(maintenant);
    // On refusal, 0 comes back before any signal, sound or queueing.
    const int id = m_registre.Inserer_Operation(n, erreur, remplace, refus);
    if (id == 0)
        return 0;

    Ligne_Transfert l;
    l.Transfert_ID = id;
    l.Mode_ID = d.Mode_ID;
    l.Correspondant_Num = d.Numero;
    l.client = d.Client;
    l.Montant_Transfert = d.Montant;
    l.Supplement = d.Supplement;
    l.Date = n.Date;
    l.Heure = heure;
    l.Status = n.Status;
    l.User_ID = d.User_ID;
    l.Reponse = d.Reponse;
    // Only the window's copy is cut to 255 characters; the database row and the queued row receive
    // the whole Choix.
    l.Choix = n.Choix.left(255);
    l.DateHeure = n.DateHeure;
    Q_EMIT Ligne_Ajoutee(l);
    if (m_parametres.Jouer_Sons)
        m_interface.Jouer_Son(Son::Valide);

    const Operateur op = Operateur_Du_Numero(d.Numero);
    // A number of no known operator is only recorded and shown; it is never queued or sent.
    if (op == Aucun_Operateur)
        return id;
    Ligne_File f;
    f.Transfert_ID = id;
    f.Numero = d.Numero;
    f.Montant = d.Montant;
    f.Date = maintenant;
    f.Mode_ID = d.Mode_ID;
    f.Reponse = d.Reponse;
    f.Choix = d.Choix;
    Poste_Operateur &p = Poste(op);
    p.Mettre_En_File(f);
    // A busy link leaves the row queued; only a free port starts the exchange here.
    if (p.Lien().Etat_Port == Etat_Port::Libre)
        p.Envoyer_la_requette();
    return id;
}

void Execution::Ajouter_Activation_Mobilis(const QString &numero, const QString &n_serie)
{
    Ligne_File f;
    f.Mode_ID = Mode_Operation::Activation_Mobilis;
    f.Numero = numero;
    f.N_Serie = n_serie;
    f.Date = Horloge_Serveur::Maintenant();
    // Activation rows carry no Transfert_ID and no journal row, and always go to the Mobilis
    // station.
    Poste(Mobilis).Mettre_En_File_Seule(f);
}

void Execution::Definir_Consulter_Avec_Chaque_Operation(bool consulter)
{
    for (const std::unique_ptr<Poste_Operateur> &p : m_postes)
        p->Definir_Consulter(consulter);
}

bool Execution::Retirer_Des_Files(int transfert_id)
{
    bool retiree = false;
    for (const std::unique_ptr<Poste_Operateur> &p : m_postes)
        retiree = p->Retirer_De_La_File(transfert_id) || retiree;
    return retiree;
}

void Execution::Annuler_operation()
{
    m_annulation.demandee = true;
}

void Execution::Touche_Zero()
{
    // This method never clears armee; once armed, each later "0" sets demandee.
    if (m_annulation.armee)
        m_annulation.demandee = true;
    else
        m_annulation.armee = true;
}

// ---------------------------------------------------------------------------------------------
// Readings of every telephone

void Execution::Envoyer_Requette_CSCS_GSM_A_Tous()
{
    // The stations are addressed in this fixed order rather than through m_postes.
    for (Operateur op : {Ooredoo, Mobilis, Djezzy})
        Poste(op).Ecrire_Jeu_Caracteres();
}

void Execution::Appliquer_Periode_Consultation()
{
    // The setting is read at call time, so a value the settings dialog changed in place is applied
    // here.
    for (const std::unique_ptr<Poste_Operateur> &p : m_postes)
        p->Appliquer_Periode(m_parametres.Nbr_Minutes_Consultation_Credit);
}
