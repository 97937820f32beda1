#pragma once
// The steps of reading a project file, shared by the key readers and the
// conversions of older versions. Internal to the project reader.
#include <cstdint>
#include <optional>
#include <string>

#include "core/ini/ini_file.h"
#include "core/model/project.h"
#include "core/model/rules.h"
#include "core/project/project_reader.h"

namespace orbelle::reader_detail {

// Values are read as the module's program always read them: into a buffer of
// 300 characters (notes and output names 65535) that ends in a NUL, so at most
// 299 (65534) characters of a value arrive.
inline constexpr std::size_t value_length = 299;
inline constexpr std::size_t long_value_length = 65534;

class FileReader {
public:
    FileReader(const IniFile& file, const std::string& path, Project project, const ProjectVersion& version,
               char decimal_separator)
        : f(file), path(path), p(std::move(project)), version(version.version_zor), version_text(version.version_text),
          separator(decimal_separator) {}

    const IniFile& f;
    const std::string& path;
    Project p;
    const int version;
    const std::string version_text;
    const char separator;
    // Nothing of the output-sequence page is shown while a file is read.
    const RuleContext context{.shown_output_sequence = 0};

    std::string get(const std::string& section, const std::string& key) const {
        return f.get(section, key, "", value_length);
    }
    std::string raw(int cv) const;
    double number(int cv) const;
    std::int64_t whole(int cv) const;

    // field := the number / the value as read (empty gives `empty`).
    void number_field(int cv);
    void number_fields(int first, int last);
    void raw_field(int cv, const char* empty);
    void raw_fields(int first, int last, const char* empty);

    void flag(Flag flag, bool on) { set_flag_with_rules(p, flag, on, context); }
    // The check boxes of the flag table at the given bits of configuration value cv.
    void flag_bits(int cv, std::int64_t value, std::initializer_list<int> bits);
    // A list without rules takes a position within its entries; others leave it.
    void list_position(ListControl list, std::int64_t position);
    void channel_selector(ListControl list, std::int64_t channel);
    // Version 1.11a marked the outputs of sequence 1 and 2 with the list
    // entries 23 and 24; they become the flags 64 and 128 of later versions.
    std::int64_t sequence_marks_of_1_11a(std::int64_t f) const;
    // The function code of a slot, converted from the file's version.
    void function_code(int slot, std::int64_t code);
    void memory_mark(int slot, bool on) { set_memory_mark(p, slot, on); }
    void slider(int* sliders, int index, std::int64_t value, int min, int max);

    // Reading steps in file order.
    void sound_slots();
    void mode_and_flag_bytes();
    void drive_keys();
    void multiswitch_keys();
    void channel_and_output_keys();
    void light_and_volume_keys();
    void function_tables();
    void servo_keys();
    void output_sequences();
    void function_sequences();
    void servo_sequences();
    void second_configuration_group();
    void notes_and_output_names();
    void convert_older_versions();  // project_conversions.cpp
    void convert_output_sequences_1_20();
};

}  // namespace orbelle::reader_detail
