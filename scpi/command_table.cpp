/*
 * Finds which command a program header names, by matching its words against a table of header
 * patterns with optional nodes. resolve first tries the words below the path left by the previous
 * header, then from the root; both go through find, which splits each pattern with nodesOf and
 * walks it with matches. The result carries the table entry and the path for the next header, so
 * the caller must hand that path back in for relative headers to work.
 */
#include "scpi/command_table.h"

#include <string_view>

#include "scpi/numeric_parameter.h"

namespace vortak::scpi {

namespace {

// One part of a header pattern. The mnemonic is a view into the header's own characters, so the
// header has to outlive the node.
struct Node {
    std::string_view mnemonic; // "FREQuency"
    bool optional;
};

// Splits a pattern at brackets and colons. "[SOURce#:]FREQuency[:CW]" gives SOURce# optional,
// FREQuency required and CW optional.
std::vector<Node> nodesOf(std::string_view header)
{
    std::vector<Node> nodes;
    bool optional = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= header.size(); ++i) {
        // A colon is imagined after the last character, so that a pattern ending in a plain
        // mnemonic, such as ABORt, still has its last node stored.
        const char c = i < header.size() ? header[i] : ':';
        if (c == '[' || c == ':' || c == ']') {
            // The node is stored before the flag changes, because a closing bracket ends a node
            // that is still optional. Neighbouring separators, as in "[:", enclose no text and
            // store nothing.
            if (i > start)
                nodes.push_back({header.substr(start, i - start), optional});
            // A colon inside brackets keeps the flag, so the brackets may stand on either side of
            // it: "[:CW]" or "[SOURce#:]".
            optional = c == '[' || (optional && c != ']');
            start = i + 1;
        }
    }
    return nodes;
}

// "SOUR" and "SOUR1" for "SOURce#"; "FREQ" for "FREQuency".
bool isNodeWord(std::string_view word, std::string_view mnemonic)
{
    if (mnemonic.ends_with('#')) {
        // The # stands for a numeric suffix, of which only 1 is taken off. Any other digit stays
        // in the word and is compared with the bare mnemonic.
        mnemonic.remove_suffix(1);
        if (word.ends_with('1'))
            word.remove_suffix(1);
    }
    return isFormOf(word, mnemonic);
}

// Matches the words against the nodes from the given ones on; on success
// `matched` holds the long form of each node a word matched.
bool matches(const std::vector<Node>& nodes, std::size_t node,
             const std::vector<std::string>& words, std::size_t word,
             std::vector<std::string>& matched)
{
    // Success needs nodes and words used up together; words left over make the caller try another
    // way. The check also guards the indexing of nodes below.
    if (node == nodes.size())
        return word == words.size();
    if (word < words.size() && isNodeWord(words[word], nodes[node].mnemonic)) {
        const std::string_view mnemonic = nodes[node].mnemonic;
        // The # is cut off, so the path holds SOURce whether SOUR or SOUR1 was sent.
        matched.emplace_back(mnemonic.substr(0, mnemonic.find('#')));
        if (matches(nodes, node + 1, words, word + 1, matched))
            return true;
        // Undoes this node's entry before the optional node is skipped instead, so a failed
        // attempt leaves matched as it found it.
        matched.pop_back();
    }
    // FREQ:STAR against "[SOURce#:]FREQuency:STARt" skips SOURce# here, then matches both words.
    return nodes[node].optional && matches(nodes, node + 1, words, word, matched);
}

// Takes the first form in table order that fits. When none does, the result is empty and its form
// null, which resolve tests.
Resolved find(const std::vector<std::string>& words)
{
    for (const CommandForm& form : commandForms()) {
        std::vector<std::string> matched;
        if (matches(nodesOf(form.header), 0, words, 0, matched)) {
            // The last matched node is the command's own; those before it are the path. FREQ:STAR
            // leaves FREQuency, so a following STOP means FREQuency:STOP. The vector is not empty
            // here, as each pattern has a required node.
            matched.pop_back();
            return {&form, matched};
        }
    }
    return {};
}

} // namespace

const std::vector<CommandForm>& commandForms()
{
    // Static, because a Resolved points into this table and must stay valid after the call. The
    // two flags tell whether the command form and the query form exist: *RST has only the first,
    // *IDN only the second.
    static const std::vector<CommandForm> forms = {
        {"*IDN", Command::Identify, false, true},
        {"*RST", Command::Reset, true, false},
        {"*CLS", Command::ClearStatus, true, false},
        {"*OPC", Command::OperationComplete, true, true},
        {"*WAI", Command::Wait, true, false},
        {"*ESR", Command::EventStatus, false, true},
        {"*ESE", Command::EventStatusEnable, true, true},
        {"*STB", Command::StatusByte, false, true},
        {"*SAV", Command::Save, true, false},
        {"*RCL", Command::Recall, true, false},
        {"*SRE", Command::ServiceRequestEnable, true, true},
        {"*TST", Command::SelfTest, false, true},
        {"SYSTem:ERRor[:NEXT]", Command::SystemError, false, true},
        {"SYSTem:ERRor:COUNt", Command::SystemErrorCount, false, true},
        {"SYSTem:ERRor:ALL", Command::SystemErrorAll, false, true},
        {"SYSTem:VERSion", Command::SystemVersion, false, true},
        {"SYSTem:COMMunicate:SERial:PORT", Command::SerialPort, false, true},
        {"SYSTem:COMMunicate:SERial:REOPen", Command::SerialReopen, true, false},
        {"SYSTem:BOARd", Command::BoardName, false, true},
        {"SYSTem:BOARd:CRYStal", Command::BoardCrystal, false, true},
        {"MEMory:NSTates", Command::MemoryStates, false, true},
        {"MEMory:STATe:DEFine", Command::MemoryDefine, true, true},
        {"MEMory:STATe:CATalog", Command::MemoryCatalog, false, true},
        {"MEMory:STATe:DELete", Command::MemoryDelete, true, false},
        {"[SOURce#:]FREQuency[:CW]", Command::Frequency, true, true},
        {"[SOURce#:]FREQuency:STARt", Command::FrequencyStart, true, true},
        {"[SOURce#:]FREQuency:STOP", Command::FrequencyStop, true, true},
        {"[SOURce#:]FREQuency:STEP", Command::FrequencyStep, true, true},
        {"[SOURce#:]FREQuency:MODE", Command::FrequencyMode, true, true},
        {"[SOURce#:]FREQuency:RESolution", Command::FrequencyResolution, true, true},
        {"[SOURce#:]FREQuency:OUTPut", Command::FrequencyOutput, false, true},
        {"[SOURce#:]ROSCillator:EXTernal:FREQuency", Command::ReferenceFrequency, true, true},
        {"[SOURce#:]SWEep:DWELl", Command::SweepDwell, true, true},
        {"[SOURce#:]LIST:FREQuency", Command::ListFrequency, true, true},
        {"[SOURce#:]LIST:FREQuency:POINts", Command::ListFrequencyPoints, false, true},
        {"[SOURce#:]LIST:DWELl", Command::ListDwell, true, true},
        {"[SOURce#:]LIST:DWELl:POINts", Command::ListDwellPoints, false, true},
        {"INITiate[:IMMediate]", Command::Initiate, true, false},
        {"ABORt", Command::Abort, true, false},
        {"STATus:QUEStionable[:EVENt]", Command::QuestionableEvent, false, true},
        {"STATus:QUEStionable:CONDition", Command::QuestionableCondition, false, true},
        {"STATus:QUEStionable:ENABle", Command::QuestionableEnable, true, true},
        {"STATus:QUEStionable:PTRansition", Command::QuestionablePositive, true, true},
        {"STATus:QUEStionable:NTRansition", Command::QuestionableNegative, true, true},
        {"STATus:OPERation[:EVENt]", Command::OperationEvent, false, true},
        {"STATus:OPERation:CONDition", Command::OperationCondition, false, true},
        {"STATus:OPERation:ENABle", Command::OperationEnable, true, true},
        {"STATus:OPERation:PTRansition", Command::OperationPositive, true, true},
        {"STATus:OPERation:NTRansition", Command::OperationNegative, true, true},
        {"STATus:PRESet", Command::StatusPreset, true, false},
    };
    return forms;
}

Resolved resolve(const ProgramUnit& unit, const Path& path)
{
    // Common commands are compared whole, with no short forms, and an unknown one also hands the
    // path back unchanged.
    if (unit.common) {
        for (const CommandForm& form : commandForms())
            if (unit.nodes.front() == form.header)
                return {&form, path}; // a common command leaves the path as it was
        return {nullptr, path};
    }
    if (!unit.rooted && !path.empty()) {
        std::vector<std::string> below;
        for (const std::string& node : path) {
            std::string word;
            // The path keeps the table's spelling, such as FREQuency, so its lower-case letters
            // are raised to give the full word FREQUENCY before it is matched again.
            for (char c : node)
                word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            below.push_back(word);
        }
        below.insert(below.end(), unit.nodes.begin(), unit.nodes.end());
        // The path goes before the root: after LIST:FREQ the path is LIST, so a plain FREQ is
        // LIST:FREQuency again, while :FREQ is rooted and sets the frequency. ABOR fits nothing
        // below LIST and is found from the root.
        if (Resolved found = find(below); found.form)
            return found;
    }
    return find(unit.nodes);
}

} // namespace vortak::scpi
