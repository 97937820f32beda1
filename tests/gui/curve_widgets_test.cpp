// The stage curve and the prop-channel diagram driven with the mouse: hovering
// names the element, dragging moves it within its bounds and stores the fields.
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "core/model/rules.h"
#include "core/project/startup_project.h"
#include "gui/curves/prop_curve_widget.h"
#include "gui/curves/stage_curve_widget.h"
#include "gui/project_document.h"
#include "gui/widgets/widget_texts.h"

using namespace orbelle;
using namespace orbelle::gui;

namespace {

// Loads the German text table on the first call and returns the same static instance every time
// after. Every test therefore sees the same labels, and the widget texts can keep pointing at it.
const TextTable& german() {
    static const TextTable table = [] {
        TextTable t;
        t.apply_file(ORBELLE_LANG_DIR "/Deutsch.lang");
        return t;
    }();
    return table;
}

// Builds a mouse event at a point in widget coordinates, with the matching global position, and
// delivers it synchronously. The widget's state can be checked as soon as the call returns.
void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
void hover(QWidget* w, QPoint at) { send(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
void press(QWidget* w, QPoint at) { send(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
// A drag differs from a hover only in reporting the left button as held. That is how the widgets
// tell a grabbed handle being moved from plain hovering.
void drag(QWidget* w, QPoint at) { send(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
void release(QWidget* w, QPoint at) { send(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

// Reads a project field as an integer. std::stoi throws on text that is not a number, and that
// throw fails the test.
int field(const ProjectDocument& d, int cv) { return std::stoi(d.project().field(cv)); }

}  // namespace

class CurveWidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Installs the table before any widget is built, so hover labels come out in German as the
    // expected strings below assume.
    void initTestCase() { WidgetTexts::instance().set_table(&german()); }

    // Each test starts from a fresh startup project in digital mode, with four forward and three
    // reverse gears and field 11 set to 4. The drag bound checked later depends on that value of
    // field 11.
    void init() {
        Project p = startup_new_project();
        set_operating_mode(p, OperatingMode::digital);
        p.set_field(11, "4");  // H
        set_forward_gears(p, 4);
        set_reverse_gears(p, 3);
        document_ = std::make_unique<ProjectDocument>(p);
    }

    void hovering_a_handle_names_it() {
        StageCurveWidget curve(*document_);
        curve.resize(800, 400);
        curve.show();
        QVERIFY(QTest::qWaitForWindowExposed(&curve));
        const auto neutral = curve.handle_position(44);
        QVERIFY(neutral.has_value());
        hover(curve.canvas(), *neutral);
        QCOMPARE(curve.hovered_element(), 44);
        const int n = field(*document_, 44);
        // The value of field 44 is shown as 1 plus n/255, with two decimals, a comma as separator
        // and "0ms" appended. For n = 51 that gives 1.20, printed as "1,200ms".
        const QString pulse = QString::number(1.0 + n / 255.0, 'f', 2).replace('.', ',') + QStringLiteral("0ms");
        QCOMPARE(curve.hover_label()->text(), QStringLiteral("Nullpunkt: ") + pulse);

        const auto t2 = curve.handle_position(17);
        QVERIFY(t2.has_value());
        hover(curve.canvas(), *t2);
        QVERIFY(curve.hover_label()->text().startsWith(QStringLiteral("Gangwechsel FG2 <-> FG3 vorwärts: ")));

        const auto reverse3 = curve.handle_position(38);
        QVERIFY(reverse3.has_value());
        hover(curve.canvas(), *reverse3);
        QVERIFY(curve.hover_label()->text().startsWith(QStringLiteral("FG3 rückwärts - Anfang: ")));

        // A point in the top-left corner hits no handle, so the hovered element falls back to 0
        // and the label is emptied.
        hover(curve.canvas(), QPoint(2, 2));
        QCOMPARE(curve.hovered_element(), 0);
        QVERIFY(curve.hover_label()->text().isEmpty());
    }

    void dragging_a_threshold_past_its_bound_stops_at_the_last_allowed_step() {
        StageCurveWidget curve(*document_);
        curve.resize(800, 400);
        curve.show();
        QVERIFY(QTest::qWaitForWindowExposed(&curve));
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);
        const int t3 = field(*document_, 18);
        const int h = field(*document_, 11);

        const QPoint start = *curve.handle_position(17);
        press(curve.canvas(), start);
        QVERIFY(curve.dragging());
        QCOMPARE(curve.grabbed_element(), 17);
        QCOMPARE(curve.canvas()->cursor().shape(), Qt::CrossCursor);
        drag(curve.canvas(), start + QPoint(4, 0));
        // The second move goes to the right edge, far past the allowed range, so the stored value
        // shows the clamp rather than the mouse position.
        drag(curve.canvas(), QPoint(curve.canvas()->width() - 2, start.y() + 30));
        // The bound comes from fields 18 and 11. With field 18 at 100 and field 11 at 4, field 17
        // stops at 100 - 4 - 2 = 94.
        QCOMPARE(field(*document_, 17), t3 - h - 2);
        QVERIFY(changed.count() >= 1);
        // While dragging the label keeps naming the grabbed element.
        QVERIFY(curve.hover_label()->text().startsWith(QStringLiteral("Gangwechsel FG2 <-> FG3")));
        // Releasing clears the grab and puts back the arrow cursor that the press had replaced
        // with a cross.
        release(curve.canvas(), QPoint(curve.canvas()->width() - 2, start.y()));
        QVERIFY(!curve.dragging());
        QCOMPARE(curve.grabbed_element(), 0);
        QCOMPARE(curve.canvas()->cursor().shape(), Qt::ArrowCursor);

        // The handle followed the field.
        QVERIFY(curve.handle_position(17)->x() > start.x());
    }

    void pitch_points_stay_between_60_and_300_percent() {
        StageCurveWidget curve(*document_);
        curve.resize(800, 400);
        curve.show();
        QVERIFY(QTest::qWaitForWindowExposed(&curve));
        const QPoint start = *curve.handle_position(25);
        press(curve.canvas(), start);
        QCOMPARE(curve.grabbed_element(), 25);
        // Dragging far above and then far below the canvas checks both clamps of field 25: 300 at
        // the top and 60 at the bottom.
        drag(curve.canvas(), QPoint(start.x(), -200));
        QCOMPARE(field(*document_, 25), 300);
        drag(curve.canvas(), QPoint(start.x(), curve.canvas()->height() + 200));
        QCOMPARE(field(*document_, 25), 60);
        QVERIFY(curve.hover_label()->text().endsWith(QStringLiteral("60%")));
        release(curve.canvas(), start);
    }

    void neutral_point_cannot_be_dragged_in_analog_mode() {
        // The mode is switched before the widget is built, so the analog curve never creates a
        // handle for element 44.
        set_operating_mode(document_->project(), OperatingMode::analog);
        StageCurveWidget curve(*document_);
        curve.resize(800, 400);
        QVERIFY(!curve.handle_position(44).has_value());
    }

    void marker_and_document_changes() {
        StageCurveWidget curve(*document_);
        curve.resize(800, 400);
        QVERIFY(!curve.marker().has_value());
        // A marker above 255 is stored as 255, while 40 is kept as given.
        curve.set_marker(300);
        QCOMPARE(curve.marker(), std::optional<int>(255));
        curve.set_marker(40);
        QCOMPARE(curve.marker(), std::optional<int>(40));
        curve.clear_marker();
        QVERIFY(!curve.marker().has_value());

        // A field changed elsewhere moves the handle.
        const QPoint before = *curve.handle_position(16);
        document_->project().set_field(16, std::to_string(field(*document_, 16) + 10));
        // edited() is what tells the widget about the change; set_field alone changes only the
        // project.
        document_->edited();
        QVERIFY(curve.handle_position(16)->x() > before.x());
    }

    void prop_thresholds_drag_within_their_bounds() {
        // The thresholds of channel 7 are fields 598 to 601, set here to 60, 20, 20 and 60 so that
        // each bound below is reached from a known start.
        for (int i = 0; i < 4; ++i) document_->project().set_field(598 + i, i == 0 || i == 3 ? "60" : "20");
        PropCurveWidget prop(*document_);
        prop.resize(300, 400);
        prop.set_channel(7);
        prop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prop));

        // t1 dragged down past the neutral line stops above 4.
        QPoint at = prop.handle_position(1);
        hover(&prop, at);
        QCOMPARE(prop.hovered_element(), 599);
        press(&prop, at);
        QVERIFY(prop.dragging());
        drag(&prop, QPoint(at.x(), prop.height()));
        // The limit on the neutral side keeps t1 at 5 however far down the mouse goes.
        QCOMPARE(field(*document_, 599), 5);
        release(&prop, at);
        QVERIFY(!prop.dragging());

        // t0 dragged below t1 stops one above it; dragged above the top stops at 100.
        at = prop.handle_position(0);
        press(&prop, at);
        QCOMPARE(prop.grabbed_element(), 598);
        drag(&prop, QPoint(at.x(), prop.height()));
        // With t1 now at 5, t0 stops one above it at 6. The next drag, to y = -100, then hits the
        // ceiling of 100.
        QCOMPARE(field(*document_, 598), 6);
        drag(&prop, QPoint(at.x(), -100));
        QCOMPARE(field(*document_, 598), 100);
        release(&prop, at);

        // t3 cannot go above t2.
        at = prop.handle_position(3);
        press(&prop, at);
        drag(&prop, QPoint(at.x(), 0));
        // Dragged to the top, field 601 stops at 21, one past the 20 held in field 600.
        QCOMPARE(field(*document_, 601), 21);
        release(&prop, at);

        // Other channels are untouched.
        QCOMPARE(document_->project().field(130), startup_new_project().field(130));
    }

private:
    // Rebuilt in init() before every test, so edits made in one test never reach the next.
    std::unique_ptr<ProjectDocument> document_;
};

QTEST_MAIN(CurveWidgetsTest)
#include "curve_widgets_test.moc"
