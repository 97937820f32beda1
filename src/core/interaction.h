#pragma once
// How long operations (save, load, card write, cable transfer) talk to the
// user: a status text, progress, questions, message boxes and the state code.
// The window answers with dialogs, orbelle-cli with flags and stderr, tests
// with scripted answers.
#include <string>

#include "core/lang/text_lookup.h"

namespace orbelle {

enum class Answer { yes, no, cancel };
// ok_cancel: OK answers yes, Cancel anything else.
enum class AskButtons { yes_no, yes_no_cancel, ok_cancel };
enum class MessageIcon { none, information, question, exclamation, error };

struct Question {
    std::string title;  // empty: the program's default title
    std::string message;
    AskButtons buttons = AskButtons::yes_no;
    MessageIcon icon = MessageIcon::question;
};

struct Message {
    std::string title;  // empty: the program's default title
    std::string message;
    MessageIcon icon = MessageIcon::error;
};

class Interaction {
public:
    virtual ~Interaction() = default;
    // The status label; an empty text clears it.
    virtual void status(const std::string& text) { (void)text; }
    // Progress of the current file and of the whole operation, 0..100.
    virtual void progress(int file_percent, int overall_percent) {
        (void)file_percent;
        (void)overall_percent;
    }
    virtual Answer ask(const Question& question) = 0;
    virtual void show(const Message& message) = 0;
    // The step the operation has reached; error boxes show it after "State: ".
    virtual void state(int code) { (void)code; }
};

// Answers every question the same way and keeps quiet: for jobs without a user.
class FixedAnswers : public Interaction {
public:
    explicit FixedAnswers(Answer answer = Answer::no) : answer_(answer) {}
    Answer ask(const Question&) override { return answer_; }
    void show(const Message&) override {}

private:
    Answer answer_;
};

// A failed step of a long operation: the state code reached, the error number
// as the program reports it (53 file not found, 61 disk full, 70 permission
// denied, 75 path/file access error, 76 path not found) and a description.
struct OperationError {
    int state_code = 0;
    int error_number = 0;
    std::string description;
    bool operator==(const OperationError&) const = default;
};

// Error number for a system error value (errno).
int error_number_for(int system_error);

// Error number for a description that names a system error's text (the file
// helpers report their failures as text); 75 when none is recognised.
int error_number_for_description(const std::string& description);

// The error box text of a long operation: "State: " code, CR LF, "Error: "
// number, CR LF, description (the two captions in the chosen language); for
// error 70 an empty line and the three permission texts (each on its own line) follow.
std::string operation_error_text(const OperationError& error, const TextLookup& text);

// The caption of a text id with the English one as fallback where the table lacks it.
std::string text_or(const TextLookup& text, int id, const char* fallback);

inline constexpr int text_error_state = 1901;
inline constexpr int text_error_number = 1902;
inline constexpr int text_error_data = 1935;

}  // namespace orbelle
