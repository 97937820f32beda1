// Sound-slot table CV1538..CV1863 and CV1865..CV2027, and the WAV-player count.
#include "core/image/build_steps.h"

namespace orbelle::image_detail {

namespace {

constexpr int wav_player_first_slot = 134;  // titles 1..30 are slots 134..163
constexpr int wav_player_titles = 30;
constexpr int indicator_slot = 8;

// Stage sounds are slots 20..34 and 50..64; shift sounds are slots 35..46 and 65..74.
bool is_stage_sound(int k) { return (k >= 20 && k <= 34) || (k >= 50 && k <= 64); }
bool is_shift_sound(int k) { return (k >= 35 && k <= 46) || (k >= 65 && k <= 74); }

}  // namespace

// Scans down from title 30 (slot 163) and returns the first title with a file, so gaps below it
// still count: if only title 5 has a file, the result is 5, and with no files it is 0.
int wav_player_title_count(const Project& project) {
    for (int title = wav_player_titles; title >= 1; --title)
        if (project.sound(wav_player_first_slot + title - 1).has_file()) return title;
    return 0;
}

void write_sound_slot_table(ImageBuild& b) {
    for (int k = 1; k <= sound_slot_count; ++k) {
        const SoundSlot& slot = b.project.sound(k);
        // Slot k's word starts at 1536 + 2 * k, so slot 1 uses CV1538 and CV1539.
        b.out.put_word(1536 + 2 * k, slot.has_file() ? slot.outputs : 0);
        // A slot with a file starts at 128 + mode, and adds 4 for a stage sound and 8 for a shift
        // sound. Slot 8 always gets the low two bits set. For example, slot 20 with a file and
        // mode 1 gives 133.
        int flags = slot.has_file() ? 128 + slot.mode : 0;
        if (is_stage_sound(k)) flags += 4;
        if (is_shift_sound(k)) flags += 8;
        if (k == indicator_slot) flags |= 3;
        b.out.put_byte(1864 + k, flags);
    }
}

}  // namespace orbelle::image_detail
