#pragma once
// pic_sounds: the sound-slot table of main pages 1 to 5. One panel serves all
// five pages; the page number selects the slot set it shows.
#include <QWidget>

class QLabel;

namespace orbelle::gui {

class SoundPanel : public QWidget {
    Q_OBJECT
public:
    explicit SoundPanel(QWidget* parent = nullptr);

    // Sound page 1..5 (main page number).
    void show_page(int page);
    int page() const { return page_; }

    // Where the slot rows go.
    QWidget* rows_area() const { return rows_area_; }

private:
    int page_ = 1;
    QWidget* rows_area_ = nullptr;
};

}  // namespace orbelle::gui
