/*
 * Classifies each reply to a credit transfer, per operator. Each classifier tests menus first,
 * then delivery or cancellation texts, then failures, and otherwise answers wait, with rule 0.
 * Menu answers are either fixed ("1", "2") or, for Mobilis, the digits labelling the menu word,
 * found by Chiffres_Avant_Mot. Apres_Confirmation keeps a failure only when the reply is operator
 * text, as Texte_Operateur judges it.
 */
#include "engine/regles_flexy.h"

#include <cmath>

namespace {

bool has(const QString &r, const char *mot)
{
    return r.contains(QLatin1String(mot));
}

bool chiffre(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

Decision_Flexy decision(Action_Flexy action, int regle)
{
    Decision_Flexy d;
    d.action = action;
    d.regle = regle;
    return d;
}

// Menu labels are written "1: CONFIRMER", "1-CONFIRMER", "1.CONFIRMER"...: these separators
// are dropped before comparing digits + keyword with the reply. Line breaks are kept, so a
// digit ending one line never labels a word of the next.
QString normaliser(const QString &texte)
{
    QString out;
    out.reserve(texte.size());
    for (const QChar c : texte) {
        switch (c.unicode()) {
        case ':': case ' ': case '-': case '_': case '.': case ',':
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

} // namespace

QString Chiffres_Avant_Mot(const QString &mot, const QString &reponse)
{
    // Only the word's first occurrence counts. A word that is absent, or that starts at position
    // 0, has no label before it.
    const qsizetype i = reponse.indexOf(mot);
    if (i <= 0)
        return QString();
    qsizetype fin = i - 1;
    // This walks back over any non-digit, line breaks included, to the nearest digits before the
    // word.
    while (fin >= 0 && !chiffre(reponse.at(fin)))
        --fin;
    if (fin < 0)
        return QString();
    qsizetype debut = fin;
    while (debut > 0 && chiffre(reponse.at(debut - 1)))
        --debut;
    const QString chiffres = reponse.mid(debut, fin - debut + 1);
    // The digits and the word must meet with only dropped separators between them. "1: CONFIRMER"
    // passes as "1CONFIRMER", while "1 OUI\nCONFIRMER" fails because OUI and the line break stay.
    // The test searches the whole normalised reply.
    if (!normaliser(reponse).contains(normaliser(chiffres + mot)))
        return QString();
    return chiffres;
}

QString Code_Avant_Mot(const QString &mot, const QString &reponse)
{
    const QString chiffres = Chiffres_Avant_Mot(mot, reponse);
    // A caller always gets a code: "0" when no label is found.
    return chiffres.isEmpty() ? QStringLiteral("0") : chiffres;
}

Decision_Flexy Classer_Flexy_Djezzy(const QString &r, bool annulation_demandee)
{
    // CONFIRM also matches CONFIRMER. The menu is cancelled when a cancellation was asked for, and
    // answered with option 1 otherwise.
    const bool menu = has(r, "CONFIRM") && has(r, "ANNUL");
    if (menu && annulation_demandee)
        return decision(Action_Flexy::Annuler, 1);
    if (menu) {
        Decision_Flexy d = decision(Action_Flexy::Confirmer, 2);
        d.reponse_menu = QStringLiteral("1");
        return d;
    }
    const bool livraison = has(r, "TRANSFERE DE VOTRE COMPTE") || has(r, "COURS DE TRAITEMENT");
    // "EST ANNULEE" counts as a success unless a cancellation was asked for; in that case it is
    // rule 4's failure. Only the two delivery texts set livraison.
    if ((has(r, "EST ANNULEE") && !annulation_demandee) || livraison) {
        Decision_Flexy d = decision(Action_Flexy::Succes, 3);
        d.livraison = livraison;
        return d;
    }
    if (has(r, "ERROR") || !has(r, "OK") || (has(r, "EST ANNULEE") && annulation_demandee))
        return decision(Action_Flexy::Echec, 4);
    return decision(Action_Flexy::Attendre, 0);
}

Decision_Flexy Classer_Flexy_Ooredoo(const QString &r, bool annulation_demandee, double montant)
{
    const bool menu = (has(r, "VALIDEZ") && has(r, "ANNULEZ"))
        || (has(r, "CONFIRMER") && has(r, "ANNULER"))
        || (has(r, "VOUS") && has(r, "ALLEZ") && has(r, "OUI") && has(r, "NON"));
    if (menu && annulation_demandee)
        return decision(Action_Flexy::Annuler, 1);
    if (menu) {
        Decision_Flexy d = decision(Action_Flexy::Confirmer, 2);
        d.reponse_menu = QStringLiteral("1");
        return d;
    }

    // Offer menu: option 2 is taken only when it carries the very amount asked for; "2:10000"
    // must not pass for an amount of 1000, so the digits after the amount end there.
    QString compact = r;
    compact.remove(QLatin1Char(' '));
    if (compact.contains(QLatin1String("CHOISIR1OU2"))) {
        // Worked example: a montant of 1000.9 gives "2:1000". In "2:10000" a digit follows, so the
        // search resumes at i + 1.
        const QString option = QStringLiteral("2:") + QString::number(qint64(std::floor(montant)));
        qsizetype i = compact.indexOf(option);
        while (i >= 0) {
            const qsizetype apres = i + option.size();
            if (apres >= compact.size() || !chiffre(compact.at(apres))) {
                Decision_Flexy d = decision(Action_Flexy::Confirmer, 3);
                d.reponse_menu = QStringLiteral("2");
                return d;
            }
            i = compact.indexOf(option, i + 1);
        }
    }

    if ((has(r, "RECHARGE DE") && has(r, "ABONNE")) || (has(r, "EFFECTUE") && has(r, "SUCCES"))
        || has(r, "VOTRE DEMANDE")) {
        Decision_Flexy d = decision(Action_Flexy::Succes, 4);
        d.livraison = true;
        return d;
    }
    // A reply without OK fails only after no menu or success text has matched.
    if (has(r, "ERROR") || !has(r, "OK"))
        return decision(Action_Flexy::Echec, 5);
    return decision(Action_Flexy::Attendre, 0);
}

Decision_Flexy Classer_Flexy_Mobilis(const QString &r, Mode_Operation mode)
{
    const auto menu = [&r](const char *mot, int regle, const char *trace) {
        const QString chiffres = Chiffres_Avant_Mot(QLatin1String(mot), r);
        // With no label before the word, the menu is refused. Otherwise the label's digits are
        // sent as the answer.
        Decision_Flexy d = decision(chiffres.isEmpty() ? Action_Flexy::Refuser_Menu
                                                       : Action_Flexy::Confirmer, regle);
        d.reponse_menu = chiffres;
        d.trace = QLatin1String(trace);
        return d;
    };
    if (has(r, "CONFIRMER") && has(r, "ANNUL"))
        return menu("CONFIRMER", 1, "Flexy_Traitement_Mobilis (CONFIRMER ANNUL) ");
    if (has(r, "OK") && has(r, "ANNUL"))
        return menu("OK", 2, "Flexy_Traitement_Mobilis (OK  ANNUL) ");

    const bool transmis = has(r, "CREDIT TRANSMIS") || has(r, "VEUILLEZ PATIENTER");
    // In these two modes a transmitted text both confirms and succeeds. In other modes it reaches
    // rule 5 as a plain success.
    if (transmis && (mode == Mode_Operation::Transfert_Numero_01 || mode == Mode_Operation::Envoi_Sans_Condition)) {
        Decision_Flexy d = decision(Action_Flexy::Confirmer_Et_Succes, 3);
        d.livraison = true;
        return d;
    }
    if (has(r, "+CMGS:") && mode == Mode_Operation::Activation_Mobilis)
        return decision(Action_Flexy::Message_Envoye, 4);
    if (has(r, "EST ANNULEE") || transmis) {
        Decision_Flexy d = decision(Action_Flexy::Succes, 5);
        d.livraison = transmis;
        return d;
    }
    // Only the two transfer modes fail on an error or a missing OK. Other modes wait.
    if ((has(r, "ERROR") || !has(r, "OK")) && (mode == Mode_Operation::Transfert || mode == Mode_Operation::Transfert_Numero_01)) {
        Decision_Flexy d = decision(Action_Flexy::Echec, 6);
        d.trace = QStringLiteral("Flexy_Traitement_Mobilis (ERROR not OK) ");
        return d;
    }
    return decision(Action_Flexy::Attendre, 0);
}

bool Texte_Operateur(const QString &reponse)
{
    QString test = reponse;
    test.remove(QLatin1Char(' '));
    // "+CUSD:" marks operator text even when ERROR is also present. Spaces are removed first, so
    // "+ CUSD:" matches too.
    if (test.contains(QLatin1String("+CUSD:")))
        return true;
    for (const char *rapport : {"ERROR", "+CSQ:", "+CBC:", "+CMGS:"})
        if (test.contains(QLatin1String(rapport)))
            return false;
    return true;
}

Decision_Flexy Apres_Confirmation(const Decision_Flexy &d, const QString &reponse)
{
    // Only a failure is filtered. A failure drawn from a device report becomes a default decision
    // that keeps just the trace.
    if (d.action != Action_Flexy::Echec || Texte_Operateur(reponse))
        return d;
    Decision_Flexy attendre;
    attendre.trace = d.trace;
    return attendre;
}
