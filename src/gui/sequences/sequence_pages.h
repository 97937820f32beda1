#pragma once
// The sequence editors of the main window: the output sequences (configuration
// page 9), the servo sequences (page 10, sub-page 1), the function sequences
// (page 11) and the light switch (page 1, sub-page 2). install_sequence_pages
// builds them into those pages, hooks the window's three sequence context menus
// and keeps their captions with the window's language.
#include <QObject>

namespace orbelle::gui {

class FunctionSequenceEditor;
class LightSwitchEditor;
class MainWindow;
class OutputSequenceEditor;
class ServoSequenceEditor;

class SequencePages : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    OutputSequenceEditor* output_sequences = nullptr;
    FunctionSequenceEditor* function_sequences = nullptr;
    ServoSequenceEditor* servo_sequences = nullptr;
    LightSwitchEditor* light_switch = nullptr;

    // Captions of all four after a language change.
    void retranslate();
    // The output sequence on show (1..8): the TWB-3 rule unticks its outputs 13..22.
    int shown_output_sequence() const;
};

SequencePages* install_sequence_pages(MainWindow& window);

}  // namespace orbelle::gui
