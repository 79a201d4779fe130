// A window whose repaints and layouts are capped: a burst of changes is painted and laid out a
// few times, not once per change, and what the window finally shows is the last change.

#include "commun/ui/cadence_affichage.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts the label's paints and remembers the text each one drew.
class Peintures : public QObject
{
public:
    int nombre = 0;
    QString dernier;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++nombre;
            dernier = static_cast<QLabel *>(o)->text();
        }
        return false;
    }
};

// Counts the passes of a layout over its widgets.
class Disposition_Comptee : public QVBoxLayout
{
public:
    using QVBoxLayout::QVBoxLayout;
    int passes = 0;
    void setGeometry(const QRect &r) override
    {
        ++passes;
        QVBoxLayout::setGeometry(r);
    }
};

} // namespace

class TestCadenceAffichage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rafaleDeChangements()
    {
        QWidget fenetre;
        auto *texte = new QLabel(QStringLiteral("0"), &fenetre);
        auto *autre = new QLabel(QStringLiteral("-"), &fenetre);
        auto *disposition = new QVBoxLayout(&fenetre);
        disposition->addWidget(texte);
        disposition->addWidget(autre);
        new Cadence_Affichage(&fenetre, 100);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        Peintures p;
        texte->installEventFilter(&p);
        QTest::qWait(150);

        // Forty changes over about 400 ms, each followed by a turn of the event loop.
        QElapsedTimer chrono;
        chrono.start();
        for (int i = 1; i <= 40; ++i) {
            texte->setText(QString::number(i));
            QTest::qWait(10);
        }
        const qint64 duree = chrono.elapsed();
        QTRY_COMPARE(p.dernier, QStringLiteral("40"));
        QVERIFY2(p.nombre <= duree / 100 + 2, qPrintable(QString::number(p.nombre)));

        // A lone change after a quiet spell is painted without waiting for the next one.
        QTest::qWait(150);
        autre->setText(QStringLiteral("+"));
        texte->setText(QStringLiteral("fin"));
        QTRY_COMPARE_WITH_TIMEOUT(p.dernier, QStringLiteral("fin"), 1000);
    }

    // A label whose text keeps growing inside a nested layout: the layouts run a few times, and
    // the last text ends up with the room it needs, parents included, within one interval.
    void rafaleDeDispositions()
    {
        QWidget fenetre;
        auto *disposition = new Disposition_Comptee(&fenetre);
        auto *panneau = new QWidget;
        disposition->addWidget(panneau);
        disposition->addStretch(1);
        auto *interieur = new Disposition_Comptee(panneau);
        auto *texte = new QLabel(QStringLiteral("0"));
        interieur->addWidget(texte);
        new Cadence_Affichage(&fenetre, 100);
        fenetre.resize(600, 200);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QTest::qWait(150);
        disposition->passes = 0;
        interieur->passes = 0;

        QElapsedTimer chrono;
        chrono.start();
        for (int i = 1; i <= 40; ++i) {
            texte->setText(QString(i, QLatin1Char('x')));
            QTest::qWait(10);
        }
        const qint64 duree = chrono.elapsed();
        QVERIFY2(interieur->passes <= duree / 100 + 2, qPrintable(QString::number(interieur->passes)));
        QVERIFY2(disposition->passes <= duree / 100 + 2, qPrintable(QString::number(disposition->passes)));
        QTRY_VERIFY_WITH_TIMEOUT(texte->width() >= texte->sizeHint().width(), 200);
        QVERIFY(panneau->width() >= texte->sizeHint().width());
    }
};

QTEST_MAIN(TestCadenceAffichage)
#include "tst_cadence_affichage.moc"
