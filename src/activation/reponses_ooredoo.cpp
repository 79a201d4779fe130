/*
 * Maps a decoded network reply to the dialogue's next action and extracts the activation number
 * from a reply.
 */
#include "activation/reponses_ooredoo.h"

#include <QRegularExpression>

Decision_Ooredoo Traitement_Ooredoo(const QString &decode, const Identite_Ooredoo &id)
{
    // Uppercased with blanks removed, so "Entrez nom" and "ENTREZ NOM" both match "ENTREZNOM";
    // rows are tried in order and the first match decides.
    QString r = decode.toUpper();
    r.remove(QLatin1Char(' '));
    const auto a = [&r](const char *mot) { return r.contains(QLatin1String(mot)); };
    const auto repondre = [](const QString &texte) {
        Decision_Ooredoo d;
        d.action = Decision_Ooredoo::Repondre;
        d.reponse = texte;
        return d;
    };
    // The blocking-menu row is tried before the success row, which also needs BLOCAGE.
    if (a("2:D") && a("BLOCAGE"))
        return repondre(QStringLiteral("2"));
    if (a("ENTREZNOM"))
        return repondre(id.nom);
    if (a("ENTREZPR"))
        return repondre(id.prenom);
    if (a("PASSEPORT") && a("CIN"))
        return repondre(id.code_type);
    if (a("ENTREZNPI"))
        return repondre(id.n_piece);
    if (a("ENTREZNUM")) {
        // Never answered with an empty text: the user answers by hand.
        if (id.numero_activation.isEmpty())
            return {};
        return repondre(id.numero_activation);
    }
    if (a("VOTREPIN")) {
        Decision_Ooredoo d = repondre(id.pin);
        d.secret = true;
        return d;
    }
    // The number is taken from the original decoded text, whose blanks the pattern allows; a reply
    // without one gets no answer.
    if (a("APPELER880")) {
        const QString numero = Numero_Activation_Ooredoo(decode);
        if (numero.isEmpty())
            return {};
        Decision_Ooredoo d;
        d.action = Decision_Ooredoo::Numero;
        d.numero = numero;
        // E.g. number 0512345678, nom A, prenom B, type 1, piece 9 give
        // "*880*2*0512345678*A*B*1*9#".
        d.reponse = QStringLiteral("*880*2*") + numero + QLatin1Char('*') + id.nom + QLatin1Char('*') + id.prenom
            + QLatin1Char('*') + id.code_type + QLatin1Char('*') + id.n_piece + QLatin1Char('#');
        return d;
    }
    if (a("BLOCAGE") && a("AVECSUCC")) {
        Decision_Ooredoo d;
        d.action = Decision_Ooredoo::Succes;
        return d;
    }
    return {};
}

QString Numero_Activation_Ooredoo(const QString &reponse)
{
    // Not glued to other digits on either side: a longer run is some other figure.
    static const QRegularExpression re(QStringLiteral("(?<![0-9])0 *5(?: *[0-9]){8}(?![0-9])"));
    // E.g. "0 5 12 34 56 78" gives "0512345678", while "105123456789" matches nothing because its
    // 0 follows a digit.
    const auto m = re.match(reponse);
    if (!m.hasMatch())
        return QString();
    QString n = m.captured(0);
    n.remove(QLatin1Char(' '));
    return n;
}
