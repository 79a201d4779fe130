/*
 * Simulates three operators' USSD services and a silent one on a shared base.
 * Service_USSD::Requete is the single entry: it first applies late debits that have fallen due,
 * may answer that the network is busy, and otherwise hands the request to the subclass's Servir.
 * Each Servir recognises a code by a whole-string regular expression and checks the PIN from the
 * shared Reglages. For a transfer it stores the transfer in m_attente and returns a menu; the next
 * "1"/"2" answer consumes m_attente and calls Debiter. Balances are read from and written to the
 * Reglages the caller owns, so a change of settings takes effect on the next request.
 */
#include "services_ussd.h"

#include <QHash>
#include <QRegularExpression>

namespace {

const QString Montant_Re = QStringLiteral("(\\d+(?:\\.\\d+)?)");

// Compiled once each: a benchmark sends thousands of requests a minute.
QRegularExpressionMatch Correspond(const QString &motif, const QString &texte)
{
    // Keyed by the bare pattern. Each pattern is wrapped in ^...$, so only a whole request
    // matches; "*766#x" matches nothing.
    static QHash<QString, QRegularExpression> compilees;
    auto it = compilees.find(motif);
    if (it == compilees.end())
        it = compilees.insert(motif, QRegularExpression(QLatin1Char('^') + motif + QLatin1Char('$')));
    return it->match(texte);
}

class Service_Djezzy : public Service_USSD
{
public:
    using Service_USSD::Service_USSD;

protected:
    Reponse_USSD Servir(const QString &q) override
    {
        if (q == QLatin1String("*766#"))
            return Final(QStringLiteral("Votre solde est %1 DA. Bonus %2 DA valable 30 jours.")
                             .arg(Solde(m_r.solde), Solde(m_r.bonus)));
        if (q == QLatin1String("*700#"))
            return Final(QStringLiteral("Flexy: MAX NUMBER de transferts par jour: 300."));
        // A bare "1" or "2" counts as an answer only while a transfer waits. The transfer is
        // cleared first, so a second "1" finds nothing and falls through to the unknown-code text.
        if (m_attente && (q == QLatin1String("1") || q == QLatin1String("2"))) {
            const Transfert t = *m_attente;
            m_attente.reset();
            if (q == QLatin1String("2"))
                return Final(QStringLiteral("Votre operation est annulee."));
            QString refus;
            if (!Debiter(t.montant, &refus))
                return Final(refus);
            // With resultat "traitement" the text does not give the new balance.
            if (m_r.resultat == QLatin1String("traitement"))
                return Final(QStringLiteral("Votre demande de %1 DA pour le %2 est en cours de traitement.")
                                 .arg(Montant(t.montant), t.numero));
            return Final(QStringLiteral("%1 DA transfere de votre compte vers le %2. Nouveau solde: %3 DA.")
                             .arg(Montant(t.montant), t.numero, Solde(m_r.solde)));
        }

        QString numero, pin;
        double montant = 0;
        // Three forms are tried in order. First, *760* or *764* with number, amount and PIN:
        // "*764*0770000000*500*1234#" gives numero 0770000000, montant 500, pin 1234. Second,
        // *760* with number and PIN only. Third, a bare "number*amount*PIN#".
        auto m = Correspond(QStringLiteral("\\*(?:760|764)\\*(0\\d{9})\\*") + Montant_Re + QStringLiteral("\\*([^*#]*)#"), q);
        if (m.hasMatch()) {
            numero = m.captured(1);
            montant = m.captured(2).toDouble();
            pin = m.captured(3);
        } else if ((m = Correspond(QStringLiteral("\\*760\\*(0\\d{9})\\*([^*#]*)#"), q)).hasMatch()) {
            numero = m.captured(1);
            montant = 100; // a bundle of fixed price
            pin = m.captured(2);
        } else if ((m = Correspond(QStringLiteral("(0\\d{9})\\*") + Montant_Re + QStringLiteral("\\*([^*#]*)#"), q)).hasMatch()) {
            numero = m.captured(1);
            montant = m.captured(2).toDouble();
            pin = m.captured(3);
        } else {
            return Final(QStringLiteral("Code USSD inconnu de ce service."));
        }
        // The PIN is checked before anything is stored, so a wrong PIN stores nothing. The balance
        // is checked only at confirmation.
        if (pin != m_r.pin)
            return Final(QStringLiteral("Mot de passe incorrect, transaction refusee."));
        // Replaces any transfer already waiting.
        m_attente = Transfert{numero, montant};
        return Menu(QStringLiteral("Vous allez transferer %1 DA au %2. Tapez 1 pour confirmer ou 2 pour annuler.")
                        .arg(Montant(montant), numero));
    }
};

class Service_Ooredoo : public Service_USSD
{
public:
    using Service_USSD::Service_USSD;

protected:
    // Activation of a new subscriber's SIM: the network asks its questions one at a time.
    Reponse_USSD Activation(const QString &q)
    {
        // Shown one per request. Step 2 shows the first question, and each later answer moves one
        // step on and shows the next.
        static const char *const questions[] = {
            "Entrez nom du client:", "Entrez prenom du client:",
            "Type de piece: 1: CIN 2: Permis 3: Passeport", "Entrez NPI (numero de la piece):", "Votre PIN:",
        };
        if (m_etape_activation == 1) {
            // Only the answer "2" leads on to the questions; anything else ends the dialogue with
            // Abandon.
            m_etape_activation = q == QLatin1String("2") ? 2 : 0;
            return m_etape_activation ? Menu(QString::fromLatin1(questions[0])) : Final(QStringLiteral("Abandon."));
        }
        // The answers to the identity questions are not checked. At step 3 any text moves to step
        // 4 and shows questions[2], the piece type. Step 5's answer brings up the PIN prompt and
        // step 6.
        if (m_etape_activation >= 2 && m_etape_activation <= 5) {
            ++m_etape_activation;
            return Menu(QString::fromLatin1(questions[m_etape_activation - 2]));
        }
        // Step 6: the PIN.
        m_etape_activation = 0;
        // The step is already back to 0 whatever the PIN's outcome, so the next request is served
        // normally.
        if (q != m_r.pin)
            return Final(QStringLiteral("Code PIN incorrect. Acces refuse."));
        return Final(QStringLiteral("Ligne 0551234567 prete. Appeler 880 pour finaliser."));
    }

    Reponse_USSD Servir(const QString &q) override
    {
        // *111*n# or *120*n# opens the menu from any state and drops a waiting transfer. It comes
        // before the step test so that it can restart an activation.
        if (Correspond(QStringLiteral("\\*(111|120)\\*\\d+#"), q).hasMatch()) {
            m_attente.reset();
            m_etape_activation = 1;
            return Menu(QStringLiteral("1: Activation\n2: Deblocage de la ligne"));
        }
        if (m_etape_activation > 0)
            return Activation(q);
        // Only the shape counts here: a number, two free fields, a piece type 1 to 3 and a last
        // free field. No field's content is compared, the PIN included.
        if (Correspond(QStringLiteral("\\*880\\*2\\*0\\d{9}\\*[^*#]*\\*[^*#]*\\*[123]\\*[^*#]*#"), q).hasMatch())
            return Final(QStringLiteral("Deblocage de la ligne effectue avec succes."));

        auto m = Correspond(QStringLiteral("\\*200\\*([^*#]*)#"), q);
        if (m.hasMatch()) {
            if (m.captured(1) != m_r.pin)
                return Final(QStringLiteral("Code PIN incorrect. Acces refuse."));
            return Final(QStringLiteral("Solde Storm: %1 DA. Bonus: %2 DA. Valable jusqu'au 31/12.")
                             .arg(Solde(m_r.solde), Solde(m_r.bonus)));
        }
        // With menu "choisir" the requested amount is option 2, so "2" confirms and "1" (the
        // doubled bundle) abandons. Every other menu confirms with "1".
        const bool choisir = m_r.menu == QLatin1String("choisir");
        const QString reponse_attendue = choisir ? QStringLiteral("2") : QStringLiteral("1");
        if (m_attente && (q == QLatin1String("1") || q == QLatin1String("2"))) {
            const Transfert t = *m_attente;
            m_attente.reset();
            if (q != reponse_attendue)
                return Final(QStringLiteral("Transfert abandonne a votre demande."));
            QString refus;
            if (!Debiter(t.montant, &refus))
                return Final(refus);
            if (m_r.resultat == QLatin1String("demande"))
                return Final(QStringLiteral("Votre demande de recharge pour le %1 a ete prise en compte.").arg(t.numero));
            return Final(QStringLiteral("Recharge de %1 DA effectuee avec succes pour l'abonne %2.")
                             .arg(Montant(t.montant), t.numero));
        }

        // Groups: 1 the service code (not kept), 2 a 10-digit number starting with 0, 3 the
        // amount, 4 the PIN.
        m = Correspond(QStringLiteral("\\*(588|581|585)\\*(0\\d{9})\\*") + Montant_Re + QStringLiteral("\\*([^*#]*)#"), q);
        if (!m.hasMatch())
            return Final(QStringLiteral("Code USSD inconnu de ce service."));
        if (m.captured(4) != m_r.pin)
            return Final(QStringLiteral("Code PIN incorrect. Acces refuse."));
        const Transfert t{m.captured(2), m.captured(3).toDouble()};
        m_attente = t;
        const QString montant = Montant(t.montant);
        // The wording follows Reglages::menu. Any value other than confirmer, oui_non or choisir
        // gives Validez/Annulez.
        if (m_r.menu == QLatin1String("confirmer"))
            return Menu(QStringLiteral("Transfert de %1 DA au %2.\n1: Confirmer\n2: Annuler").arg(montant, t.numero));
        if (m_r.menu == QLatin1String("oui_non"))
            return Menu(QStringLiteral("Vous allez transferer %1 DA au %2.\n1: Oui\n2: Non").arg(montant, t.numero));
        if (choisir)
            return Menu(QStringLiteral("Veuillez choisir 1 ou 2 pour le %1.\n1: Forfait %2 DA\n2: %3 DA")
                            .arg(t.numero, Montant(t.montant * 2), montant));
        return Menu(QStringLiteral("Vous allez transferer %1 DA au %2.\n1: Validez\n2: Annulez").arg(montant, t.numero));
    }

private:
    int m_etape_activation = 0; // 0 none, 1 first menu, 2-5 identity questions, 6 the PIN
};

class Service_Mobilis : public Service_USSD
{
public:
    Service_Mobilis(Reglages &r) : Service_USSD(r) {}

protected:
    Reponse_USSD Servir(const QString &q) override
    {
        // Built before any branch, since both the direct answer and the answer to the "1:" menu
        // use it.
        const QString solde = QStringLiteral("Solde Arselli: %1 DA. Bonus: %2 DA.").arg(Solde(m_r.solde), Solde(m_r.bonus));
        // The balance menu takes exactly one answer. m_menu_solde is cleared on every request, so
        // after the menu anything other than "1" is served as a new request.
        if (m_menu_solde && q == QLatin1String("1")) {
            m_menu_solde = false;
            return Final(solde);
        }
        m_menu_solde = false;
        auto m = Correspond(QStringLiteral("\\*632\\*01\\*([^*#]*)#"), q);
        if (m.hasMatch()) {
            if (m.captured(1) != m_r.pin)
                return Final(QStringLiteral("Code secret incorrect."));
            if (m_r.menu_solde) {
                m_menu_solde = true;
                return Menu(QStringLiteral("Mon compte.\n1: Consulter\n2: Forfaits"));
            }
            return Final(solde);
        }
        // "2" and "0" both cancel; only "1" confirms.
        if (m_attente && (q == QLatin1String("1") || q == QLatin1String("2") || q == QLatin1String("0"))) {
            const Transfert t = *m_attente;
            m_attente.reset();
            if (q != QLatin1String("1"))
                return Final(QStringLiteral("Votre operation est annulee."));
            QString refus;
            if (!Debiter(t.montant, &refus))
                return Final(refus);
            // In UCS2 this network writes the é of "Crédit" as the group 8305.
            const QString credit = m_r.codage == Codage::UCS2 ? QStringLiteral("Crédit") : QStringLiteral("Credit");
            return Final(QStringLiteral("%1 transmis: %2 DA vers le %3. Merci.").arg(credit, Montant(t.montant), t.numero));
        }
        // Four fields follow *631*: the number, a digit field that may be empty and is ignored,
        // the amount and the PIN. So captured(3) is the amount and captured(4) the PIN.
        m = Correspond(QStringLiteral("\\*631\\*(0\\d{9})\\*(\\d*)\\*") + Montant_Re + QStringLiteral("\\*([^*#]*)#"), q);
        if (!m.hasMatch())
            return Final(QStringLiteral("Code USSD inconnu de ce service."));
        if (m.captured(4) != m_r.pin)
            return Final(QStringLiteral("Code secret incorrect, operation refusee."));
        const Transfert t{m.captured(1), m.captured(3).toDouble()};
        m_attente = t;
        // With menu "ok" the confirm option reads OK, otherwise Confirmer; either way it is
        // answered with "1".
        const QString choix = m_r.menu == QLatin1String("ok") ? QStringLiteral("OK") : QStringLiteral("Confirmer");
        return Menu(QStringLiteral("Transfert de %1 DA vers %2.\n1: %3\n2: Annuler").arg(Montant(t.montant), t.numero, choix));
    }

private:
    bool m_menu_solde = false;
};

class Service_Aucun : public Service_USSD
{
public:
    using Service_USSD::Service_USSD;

protected:
    // A default Reponse_USSD has rapport false, so the device gets no USSD reply at all.
    Reponse_USSD Servir(const QString &) override { return {}; }
};

} // namespace

Reponse_USSD Service_USSD::Requete(const QString &requete)
{
    // Due debits are applied first, so a balance asked for in this very request already reflects
    // them.
    Appliquer_Debits_Tardifs();
    // While occupe is positive, each request uses up one, gets the busy text without reaching
    // Servir, and loses any waiting transfer. With occupe 2, the next two requests are turned
    // away.
    if (m_r.occupe > 0) {
        --m_r.occupe;
        m_attente.reset();
        return Final(QStringLiteral("Reseau sature. Veuillez ressayer plus tard."));
    }
    // Reset on every request; Debiter sets it when it queues a late debit.
    m_sans_rapport = false;
    Reponse_USSD r = Servir(requete);
    // A transfer the network carries out late: its final text never comes.
    if (m_sans_rapport)
        r = {};
    return r;
}

bool Service_USSD::Debiter(double montant, QString *refus)
{
    // Refused only when the amount exceeds the balance, so an amount equal to the balance brings
    // it to 0. Late debits still queued are not counted in this test.
    if (montant > m_r.solde) {
        *refus = QStringLiteral("Solde insuffisant pour ce transfert.");
        return false;
    }
    if (m_r.debit_tardif_s > 0) {
        // The due time is the clock's elapsed ms plus the delay. With debit_tardif_s 5 at 12000
        // ms, the debit falls due at 17000.
        m_debits.push_back({m_horloge.elapsed() + qint64(m_r.debit_tardif_s) * 1000, montant});
        m_sans_rapport = true;
        return true;
    }
    m_r.solde -= montant;
    return true;
}

void Service_USSD::Appliquer_Debits_Tardifs()
{
    const qint64 maintenant = m_horloge.elapsed();
    // Takes due entries from the front in queue order; the first entry not yet due ends the pass.
    while (!m_debits.empty() && m_debits.front().first <= maintenant) {
        m_r.solde -= m_debits.front().second;
        m_debits.pop_front();
    }
}

QString Service_USSD::Solde(double montant) const
{
    // Empty and "simple" both give the plain Montant form.
    if (m_r.format_solde.isEmpty() || m_r.format_solde == QLatin1String("simple"))
        return Montant(montant);
    // Thousands grouped by the format's mark, two decimals behind the other one.
    QChar groupe = QLatin1Char('.');
    // The default is the "points" layout: '.' groups and ',' decimals. "espaces" and "insecables"
    // keep the ',' decimal mark.
    QChar decimale = QLatin1Char(',');
    if (m_r.format_solde == QLatin1String("virgules")) {
        groupe = QLatin1Char(',');
        decimale = QLatin1Char('.');
    } else if (m_r.format_solde == QLatin1String("espaces")) {
        groupe = QLatin1Char(' ');
    } else if (m_r.format_solde == QLatin1String("insecables")) {
        groupe = QChar(0x00A0);
    }
    // Rounded to cents once, then split. 1234567.891 gives 123456789 cents; entier "1234567" is
    // grouped from the right as 1.234.567, then ",89" is added.
    const qint64 centimes = qRound64(montant * 100);
    QString entier = QString::number(centimes / 100);
    for (qsizetype i = entier.size() - 3; i > 0; i -= 3)
        entier.insert(i, groupe);
    return entier + decimale + QStringLiteral("%1").arg(centimes % 100, 2, 10, QLatin1Char('0'));
}

QString Service_USSD::Montant(double montant)
{
    // Whole amounts print without decimals ("500"); others get two decimals and a comma, so 12.5
    // gives "12,50".
    if (montant == qRound64(montant))
        return QString::number(qRound64(montant));
    return QString::number(montant, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Any name other than the three operators, "activation" among them, gets the service that never
// answers.
std::unique_ptr<Service_USSD> Creer_Service(const QString &appareil, Reglages &reglages)
{
    if (appareil == QLatin1String("djezzy"))
        return std::make_unique<Service_Djezzy>(reglages);
    if (appareil == QLatin1String("ooredoo"))
        return std::make_unique<Service_Ooredoo>(reglages);
    if (appareil == QLatin1String("mobilis"))
        return std::make_unique<Service_Mobilis>(reglages);
    return std::make_unique<Service_Aucun>(reglages);
}
