// The journal copy without the database: calculated fields, formats, filter conditions, and
// the view's behaviour under appends, edits and removals (one row at a time, never a reset).

#include "journal/filtre_journal.h"
#include "journal/recap.h"
#include "journal/transfert.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

class TestJournalTransfert : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each _data slot fills the table that the slot of the same name reads through QFETCH and
    // QTEST.
    void calcul_data();
    void calcul();
    void formats_data();
    void formats();
    void nombreOperations_data();
    void nombreOperations();
    void filtre_data();
    void filtre();
    void conditionSql();
    void mois();
    void indexes_data();
    void indexes();
    void modificationsLigneParLigne();
    void ligneCacheeTrouveeParId();
    void basculerIndex();
};

namespace {

// Every row gets the fixed date 13/06/2024, time 10:06:16 and amount 100, which calcul's date
// check and the filter cases for 13 June rely on. Only the id, the number, the status and the mode
// vary.
Ligne_Transfert ligne(int id, const QString &numero, int status = 2, int mode = 1)
{
    Ligne_Transfert l;
    l.Transfert_ID = id;
    l.Correspondant_Num = numero;
    l.Status = Statut_Lu(status); // as stored: the tables give the stored numbers
    l.Mode_ID = Mode_Lu(mode);
    l.Date = QDate(2024, 6, 13);
    l.Heure = QTime(10, 6, 16);
    l.Montant_Transfert = 100;
    return l;
}

} // namespace

// The operator follows the number's prefix, and "0" or 09 numbers give none. The name is the
// customer's if one is set, otherwise PASSAGER; modes 7 and 8 show "Vide!" instead. Status 7
// yields an empty status text, and an unknown mode yields "Inconnu!".
void TestJournalTransfert::calcul_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("statusTexte");
    QTest::addColumn<QString>("modeTexte");
    QTest::addColumn<QString>("operateur");
    QTest::addColumn<QString>("nom");

    QTest::newRow("walk-in transfer") << 2 << 1 << "0770123456" << "" << "Succès" << "Transfert" << "Djezzy" << "PASSAGER";
    QTest::newRow("customer") << 3 << 1 << "0550123456" << "Ali" << "Échec" << "Transfert" << "Ooredoo" << "Ali";
    QTest::newRow("reception") << 4 << 7 << "0661234567" << "" << "Réception" << "Réception de crédit" << "Mobilis" << "Vide!";
    QTest::newRow("shortfall") << 5 << 8 << "0312345678" << "" << "Manque" << "Manque de crédit" << "Mobilis" << "Vide!";
    QTest::newRow("status 7") << 7 << 156 << "0212345678" << "" << "" << "OPÉRATION EXTRA" << "Ooredoo" << "PASSAGER";
    QTest::newRow("manual") << 11 << 11 << "0" << "" << "Succès" << "Opération manuelle" << "" << "PASSAGER";
    QTest::newRow("unknown mode") << 0 << 42 << "0912345678" << "" << "En attente" << "Inconnu!" << "" << "PASSAGER";
}

// Calculated fields change only when TransfertCalcFields runs again, so it is called after every
// edit. Difference_Credit stays empty until both balances are set, and then it is new minus old:
// 1700.5 − 1500 = 200.5.
void TestJournalTransfert::calcul()
{
    QFETCH(int, status);
    QFETCH(int, mode);
    QFETCH(QString, numero);
    QFETCH(QString, client);
    Ligne_Transfert l = ligne(1, numero, status, mode);
    l.client = client;
    TransfertCalcFields(l);
    QTEST(l.Status_Calcule, "statusTexte");
    QTEST(l.Mode_Calcule, "modeTexte");
    QTEST(l.Operateur_Calcule, "operateur");
    QTEST(l.Nom_Calcule, "nom");
    QCOMPARE(l.Date_Heure_Calcule, QStringLiteral("13/06/2024 10:06:16"));
    QVERIFY(!l.Difference_Credit);
    l.Ancien_Credit = 1500;
    TransfertCalcFields(l);
    QVERIFY(!l.Difference_Credit);
    l.Nouveau_Credit = 1700.5;
    TransfertCalcFields(l);
    QCOMPARE(*l.Difference_Credit, 200.5);
}

// The journal format rounds to whole dinars with space grouping, so 1500.5 becomes "1 501 DA". The
// credit format keeps two decimals with a comma only when there is a fraction: "1 500,50", but
// "999". A negative sign is kept in both.
void TestJournalTransfert::formats_data()
{
    QTest::addColumn<double>("montant");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("credit");
    QTest::newRow("zero") << 0.0 << "0 DA" << "0";
    QTest::newRow("hundreds") << 999.0 << "999 DA" << "999";
    QTest::newRow("thousands") << 1500.5 << "1 501 DA" << "1 500,50";
    QTest::newRow("millions") << 1234567.0 << "1 234 567 DA" << "1 234 567";
    QTest::newRow("negative") << -2500.0 << "-2 500 DA" << "-2 500";
}

void TestJournalTransfert::formats()
{
    QFETCH(double, montant);
    QTEST(Formater_Montant_Journal(montant), "journal");
    QTEST(Formater_Montant_Credit(montant), "credit");
}

// The footer's and the printed totals' count agrees with its number.
void TestJournalTransfert::nombreOperations_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<QString>("texte");
    QTest::newRow("none") << 0 << "0 opération";
    QTest::newRow("one") << 1 << "1 opération";
    QTest::newRow("two") << 2 << "2 opérations";
    QTest::newRow("grouped") << 1500 << "1 500 opérations";
}

// 0 and 1 take the singular and 2 or more the plural, with grouped thousands. The recap text of an
// empty Recap_Journal must begin with the same words followed by a space.
void TestJournalTransfert::nombreOperations()
{
    QFETCH(int, nombre);
    QFETCH(QString, texte);
    QCOMPARE(Texte_Nombre_Operations(nombre), texte);
    QVERIFY(Texte_Recap(nombre, Recap_Journal()).startsWith(texte + QLatin1Char(' ')));
}

// Each case name tells filtre() which filter field, and sometimes which row field, to set; the
// bool is the expected Accepte result.
void TestJournalTransfert::filtre_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<bool>("accepte");

    QTest::newRow("empty filter") << "vide" << true;
    QTest::newRow("number prefix") << "prefixe_ok" << true;
    QTest::newRow("other prefix") << "prefixe_non" << false;
    QTest::newRow("customer's number") << "client_ok" << true;
    QTest::newRow("customer without numbers") << "client_vide" << false;
    QTest::newRow("day") << "jour_ok" << true;
    QTest::newRow("other day") << "jour_non" << false;
    QTest::newRow("range") << "mois_ok" << true;
    QTest::newRow("outside range") << "mois_non" << false;
    QTest::newRow("type") << "mode_non" << false;
    QTest::newRow("operator masked") << "op_masque" << true;
    QTest::newRow("other operator") << "op_non" << false;
    QTest::newRow("status") << "echec_non" << false;
    QTest::newRow("unpaid includes empty") << "non_payee" << true;
    QTest::newRow("paid") << "payee_non" << false;
    QTest::newRow("sub-reseller") << "depanneur_non" << false;
    QTest::newRow("unknown outcome") << "inconnu_ok" << true;
    QTest::newRow("unknown, other status") << "inconnu_non" << false;
    QTest::newRow("gap") << "ecart_ok" << true;
    QTest::newRow("gap, settled by hand") << "ecart_non" << false;
    QTest::newRow("to check: unexplained balance") << "verifier_ok" << true;
    QTest::newRow("to check: a contradiction added later") << "verifier_nouveau" << true;
    QTest::newRow("to check: settled by hand") << "verifier_regle" << false;
    QTest::newRow("to check: confirmed by the balance") << "verifier_confirme" << false;
}

// The base row is a successful mode-1 transfer on 13/06/2024 with a 0470 number. The filter counts
// that number under the same operator as 07 numbers: filtering on that operator accepts it, and
// filtering on another rejects it.
void TestJournalTransfert::filtre()
{
    QFETCH(QString, cas);
    QFETCH(bool, accepte);
    Ligne_Transfert l = ligne(1, QStringLiteral("0470123456"), 2, 1); // masked Djezzy
    Filtre_Journal f;
    if (cas == "prefixe_ok") f.prefixe_numero = QStringLiteral("0470");
    if (cas == "prefixe_non") f.prefixe_numero = QStringLiteral("077");
    // The client filter matches the row's number against numeros_client. A client id with an empty
    // list rejects every row.
    if (cas == "client_ok") { f.client_id = 3; f.numeros_client = {QStringLiteral("0470123456")}; }
    if (cas == "client_vide") f.client_id = 4;
    if (cas == "jour_ok") f.jour = QDate(2024, 6, 13);
    if (cas == "jour_non") f.jour = QDate(2024, 6, 14);
    if (cas == "mois_ok") { f.debut = QDate(2024, 6, 1); f.fin = QDate(2024, 6, 30); }
    if (cas == "mois_non") { f.debut = QDate(2024, 7, 1); f.fin = QDate(2024, 7, 31); }
    if (cas == "mode_non") f.mode_id = Mode_Operation::Transfert_Numero_01;
    if (cas == "op_masque") f.operateur = Djezzy;
    if (cas == "op_non") f.operateur = Mobilis;
    if (cas == "echec_non") f.statut = Filtre_Journal::Statut::Echec;
    // The row built by ligne sets no Operation_Payee, and the unpaid filter still accepts it.
    if (cas == "non_payee") f.paiement = Filtre_Journal::Paiement::Non_Payee;
    if (cas == "payee_non") f.paiement = Filtre_Journal::Paiement::Payee;
    // The row built by ligne sets no sub-reseller, so filtering on one rejects it.
    if (cas == "depanneur_non") f.depanneur_id = 2;
    if (cas.startsWith("inconnu")) f.statut = Filtre_Journal::Statut::Inconnu;
    if (cas == "inconnu_ok") l.Status = Statut_Transfert::Inconnu;
    if (cas.startsWith("ecart")) f.statut = Filtre_Journal::Statut::Ecart;
    if (cas == "ecart_ok") l.Verification = Verification_Ecart;
    if (cas == "ecart_non") l.Verification = Verification_Reglee_Transfere;
    // The to-check filter accepts an unexplained balance and even an unlisted value such as 42. It
    // rejects only the hand-settled and the balance-confirmed values.
    if (cas.startsWith("verifier")) f.statut = Filtre_Journal::Statut::A_Verifier;
    if (cas == "verifier_ok") l.Verification = Verification_Solde_Inexplique;
    if (cas == "verifier_nouveau") l.Verification = 42;
    if (cas == "verifier_regle") l.Verification = Verification_Reglee_Non_Transfere;
    if (cas == "verifier_confirme") l.Verification = Verification_Confirmee_Solde;
    QCOMPARE(f.Accepte(l), accepte);
}

// An empty filter yields "(1=1)" with no values, so it can be combined with other conditions as it
// is. The prefix's _ and % are escaped with a backslash and a trailing % is added: "07_%" becomes
// "07\_\%%". The operator adds two patterns, the client adds its id, and the unpaid clause, which
// also matches NULL, adds no value. There must be one ? per value, in the same order.
void TestJournalTransfert::conditionSql()
{
    Filtre_Journal f;
    QVariantList v;
    QCOMPARE(f.Condition_SQL(v), QStringLiteral("(1=1)"));
    QVERIFY(v.isEmpty());

    f.prefixe_numero = QStringLiteral("07_%");
    f.operateur = Ooredoo;
    f.paiement = Filtre_Journal::Paiement::Non_Payee;
    f.client_id = 9;
    const QString sql = f.Condition_SQL(v);
    QVERIFY(sql.contains(QLatin1String("Correspondant_Num like ?")));
    QVERIFY(sql.contains(QLatin1String("((Operation_Payee=0)or(Operation_Payee Is Null))")));
    QCOMPARE(v, QVariantList({QStringLiteral("07\\_\\%%"), QStringLiteral("05%"), QStringLiteral("02%"), 9}));
    QCOMPARE(sql.count(QLatin1Char('?')), v.size());
}

// Dernier_Jour handles leap years (29 February 2020 against 28 February 2021) and 30-day months,
// and month 0 gives 31 December of that year. A day 16 days back looks in the archive, while one
// 10 days back does not.
void TestJournalTransfert::mois()
{
    QCOMPARE(Filtre_Journal::Dernier_Jour(2020, 2), QDate(2020, 2, 29));
    QCOMPARE(Filtre_Journal::Dernier_Jour(2021, 2), QDate(2021, 2, 28));
    QCOMPARE(Filtre_Journal::Dernier_Jour(2021, 4), QDate(2021, 4, 30));
    QCOMPARE(Filtre_Journal::Dernier_Jour(2021, 0), QDate(2021, 12, 31));
    const QDate auj(2024, 6, 30);
    QVERIFY(Filtre_Journal::Du_Jour(auj.addDays(-16)).Regarde_Archive(auj));
    QVERIFY(!Filtre_Journal::Du_Jour(auj.addDays(-10)).Regarde_Archive(auj));
}

// Some index names sort on a column other than their own name: the operator sorts on the number,
// the mode on Mode_ID, and the paid image on Col_Image.
void TestJournalTransfert::indexes_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<int>("colonne");
    QTest::newRow("amount asc") << "MONTANT_TRANSFERT_ASC" << int(Transfert::Col_Montant_Transfert);
    QTest::newRow("amount desc") << "MONTANT_TRANSFERT_DESC" << int(Transfert::Col_Montant_Transfert);
    QTest::newRow("operator sorts numbers") << "OPERATEUR_CALCULE_ASC" << int(Transfert::Col_Correspondant_Num);
    QTest::newRow("mode sorts ids") << "MODE_CALCULE_DESC" << int(Transfert::Col_Mode_ID);
    QTest::newRow("date and time") << "DATE_HEURE_CALCULE_ASC" << int(Transfert::Col_Date_Heure_Calcule);
    QTest::newRow("old balance") << "ANCIEN_CREDIT_ASC" << int(Transfert::Col_Ancien_Credit);
    QTest::newRow("difference") << "DIFFERENCE_CREDIT_DESC" << int(Transfert::Col_Difference_Credit);
    QTest::newRow("status") << "STATUS_CALCULE_ASC" << int(Transfert::Col_Status);
    QTest::newRow("paid") << "IMAGE_DESC" << int(Transfert::Col_Image);
    QTest::newRow("id") << "TRANSFERT_ID_DESC" << int(Transfert::Col_Transfert_ID);
}

// The 300 random rows have amounts that are multiples of 100 from 100 to 4 900, so equal amounts
// occur and the tie-break can be checked. The balances are left unset a third of the time and
// Operation_Payee half the time, so null values occur.
void TestJournalTransfert::indexes()
{
    QFETCH(QString, index);
    QFETCH(int, colonne);
    // A default QSqlDatabase has no connection, so rows enter only through Ajouter_Ligne.
    Transfert t(QSqlDatabase{});
    auto *rng = QRandomGenerator::global();
    for (int i = 1; i <= 300; ++i) {
        // The numbers start with 05, 06 or 07 followed by 8 random digits. The status is 0 to 5,
        // and the mode is 1 two times in three, otherwise 7.
        Ligne_Transfert l = ligne(i, QStringLiteral("0%1").arg(rng->bounded(5, 8)) + QString::number(rng->bounded(10000000, 99999999)),
                                  rng->bounded(0, 6), rng->bounded(0, 3) ? 1 : 7);
        l.Montant_Transfert = rng->bounded(1, 50) * 100; // 9 % duplicates: the tie-break shows
        l.Date = QDate(2024, 6, 1).addDays(rng->bounded(5));
        l.Heure = QTime(rng->bounded(24), rng->bounded(60), 0);
        if (rng->bounded(3))
            l.Ancien_Credit = rng->bounded(100000);
        if (rng->bounded(3))
            l.Nouveau_Credit = rng->bounded(100000);
        if (rng->bounded(2))
            l.Operation_Payee = rng->bounded(2);
        QVERIFY(t.Ajouter_Ligne(l));
    }
    QVERIFY(t.Definir_Index(index));
    QCOMPARE(t.rowCount(), 300);
    const bool desc = index.endsWith(QLatin1String("_DESC"));
    for (int r = 1; r < t.rowCount(); ++r) {
        const QVariant a = t.index(r - 1, colonne).data(Transfert::Role_Brut);
        const QVariant b = t.index(r, colonne).data(Transfert::Role_Brut);
        const QPartialOrdering o = QVariant::compare(a, b);
        if (a.isNull() || b.isNull()) {
            // Nulls must come first in ascending order and last in descending order. Ascending
            // fails only when a non-null is followed by a null; descending fails only when a null
            // is followed by a non-null.
            QVERIFY2(desc ? !a.isNull() || b.isNull() : a.isNull() || !b.isNull(), qPrintable(index));
            continue;
        }
        QVERIFY2(desc ? o != QPartialOrdering::Less : o != QPartialOrdering::Greater, qPrintable(index));
        // On equal values, rows follow Transfert_ID in the same direction as the index.
        if (o == QPartialOrdering::Equivalent) {
            const int ida = t.index(r - 1, 0).data(Transfert::Role_Transfert_ID).toInt();
            const int idb = t.index(r, 0).data(Transfert::Role_Transfert_ID).toInt();
            QVERIFY(desc ? ida > idb : ida < idb);
        }
    }
}

// QAbstractItemModelTester checks the model's consistency on every signal. Odd ids have status 2
// and even ids status 3, so the success filter leaves 25 rows. The spies check that each edit
// emits only the matching per-row signal and never a reset.
void TestJournalTransfert::modificationsLigneParLigne()
{
    Transfert t(QSqlDatabase{});
    QAbstractItemModelTester tester(&t, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 1; i <= 50; ++i)
        t.Ajouter_Ligne(ligne(i, QStringLiteral("07701234%1").arg(i, 2, 10, QLatin1Char('0')), i % 2 ? 2 : 3));
    Filtre_Journal f;
    f.statut = Filtre_Journal::Statut::Succes;
    t.Definir_Filtre(f);
    QVERIFY(t.Definir_Index(QStringLiteral("MONTANT_TRANSFERT_ASC")));
    QCOMPARE(t.rowCount(), 25);

    QSignalSpy reset(&t, &QAbstractItemModel::modelReset);
    QSignalSpy change(&t, &QAbstractItemModel::dataChanged);
    QSignalSpy insert(&t, &QAbstractItemModel::rowsInserted);
    QSignalSpy remove(&t, &QAbstractItemModel::rowsRemoved);
    QSignalSpy move(&t, &QAbstractItemModel::rowsMoved);

    // A message edit: the row stays where it is.
    const int r7 = t.Rangee_De(7);
    // The message is not part of the sort key or the filter, so the edit emits a single
    // dataChanged for just that row.
    QVERIFY(t.Modifier_Ligne(7, [](Ligne_Transfert &l) { l.Message_Transfert = QStringLiteral("L'OPÉRATION"); }));
    QCOMPARE(change.count(), 1);
    QCOMPARE(change.at(0).at(0).toModelIndex().row(), r7);
    QCOMPARE(change.at(0).at(1).toModelIndex().row(), r7);
    QCOMPARE(t.Ligne(r7).Message_Transfert, QStringLiteral("L'OPÉRATION"));

    // Amount edit: the row moves to its place in the index.
    QVERIFY(t.Modifier_Ligne(9, [](Ligne_Transfert &l) { l.Montant_Transfert = 5000; }));
    QCOMPARE(move.count(), 1);
    QCOMPARE(t.Rangee_De(9), t.rowCount() - 1);

    // Status edits: out of the filter, and back in.
    QVERIFY(t.Modifier_Ligne(9, [](Ligne_Transfert &l) { l.Status = Statut_Transfert::Echec; }));
    QCOMPARE(remove.count(), 1);
    QCOMPARE(t.Rangee_De(9), -1);
    QVERIFY(t.Modifier_Ligne(10, [](Ligne_Transfert &l) { l.Status = Statut_Transfert::Succes; }));
    QCOMPARE(insert.count(), 1);
    QVERIFY(t.Rangee_De(10) >= 0);

    // Deleting id 11 removes it from the view and from the rows altogether, so editing it
    // afterwards fails.
    QVERIFY(t.Supprimer_Ligne(11));
    QCOMPARE(remove.count(), 2);
    QVERIFY(!t.Ligne_Par_ID(11));
    QVERIFY(!t.Modifier_Ligne(11, [](Ligne_Transfert &) {}));
    QVERIFY(t.Ajouter_Ligne(ligne(51, QStringLiteral("0550000000"), 2)));
    QCOMPARE(insert.count(), 2);
    // A second row with an existing id is refused.
    QVERIFY(!t.Ajouter_Ligne(ligne(51, QStringLiteral("0550000000"), 2)));
    QCOMPARE(reset.count(), 0);
    // Nombre_Total counts hidden rows too: 50 − 1 deleted + 1 added = 50, with row 9 still counted
    // while it is filtered out.
    QCOMPARE(t.Nombre_Total(), 50);
}

void TestJournalTransfert::ligneCacheeTrouveeParId()
{
    // The user filters on another day: the engine still reaches today's row, and the view is
    // left as the user set it.
    Transfert t(QSqlDatabase{});
    t.Ajouter_Ligne(ligne(1, QStringLiteral("0550123456"), 0));
    t.Definir_Filtre(Filtre_Journal::Du_Jour(QDate(2020, 1, 1)));
    QCOMPARE(t.rowCount(), 0);
    // The row is found by id even though the filter hides it. Its calculated fields are
    // recomputed, and it stays out of the view because it still fails the filter.
    QVERIFY(t.Modifier_Ligne(1, [](Ligne_Transfert &l) { l.Status = Statut_Transfert::En_Cours; }));
    QCOMPARE(t.Ligne_Par_ID(1)->Status_Calcule, QStringLiteral("En cours.."));
    QCOMPARE(t.rowCount(), 0);
    QCOMPARE(t.Filtre(), Filtre_Journal::Du_Jour(QDate(2020, 1, 1)));
}

// The default index is TRANSFERT_ID_DESC. Toggling the same column alternates between ASC and
// DESC, starting with ASC, and a new column starts at ASC. An unknown name is refused and the
// current index is kept.
void TestJournalTransfert::basculerIndex()
{
    Transfert t(QSqlDatabase{});
    QCOMPARE(t.Index(), QStringLiteral("TRANSFERT_ID_DESC"));
    QCOMPARE(t.Basculer_Index(Transfert::Col_Montant_Transfert), QStringLiteral("MONTANT_TRANSFERT_ASC"));
    QCOMPARE(t.Basculer_Index(Transfert::Col_Montant_Transfert), QStringLiteral("MONTANT_TRANSFERT_DESC"));
    QCOMPARE(t.Basculer_Index(Transfert::Col_Montant_Transfert), QStringLiteral("MONTANT_TRANSFERT_ASC"));
    QCOMPARE(t.Basculer_Index(Transfert::Col_Operateur_Calcule), QStringLiteral("OPERATEUR_CALCULE_ASC"));
    QVERIFY(!t.Definir_Index(QStringLiteral("NIMPORTE_ASC")));
    QCOMPARE(t.Index(), QStringLiteral("OPERATEUR_CALCULE_ASC"));
}

QTEST_GUILESS_MAIN(TestJournalTransfert)
#include "tst_journal_transfert.moc"
