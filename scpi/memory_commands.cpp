// The memories: register 0 is the board's EEPROM, registers 1 to 9 are kept
// for the board in the user's configuration, each a frequency and the
// resolution it was set in, with a name if MEMory:STATe:DEFine gave one.
#include "scpi/command_support.h"
#include "scpi/memory_lines.h"

namespace vortak::scpi {

namespace {

// Register 0 takes its own path: save and recall turn it into a frame for the board and leave the
// store alone, while naming and deleting refuse it.
constexpr int eeprom = 0;

} // namespace

// A register, 0 to 9; otherwise the error is reported.
std::optional<int> Instrument::registerOf(Session& session, const std::string& text) const
{
    const NumericParameter memory = readNumeric(text, {});
    // A keyword can be read without an error and is still no register, so it is reported as a
    // wrong data type.
    if (memory.error != 0 || memory.keyword != Keyword::None) {
        session.report(memory.error != 0 ? memory.error : code::dataTypeError);
        return std::nullopt;
    }
    // Tested before the cast, so that only 0 to 9 is ever turned into an int.
    if (memory.value < eeprom || memory.value > lastMemory) {
        session.report(code::outOfRange, "registers are 0 (the board's EEPROM) to 9");
        return std::nullopt;
    }
    return static_cast<int>(memory.value);
}

Reply Instrument::save(Session& session, const std::string& text)
{
    const auto memory = registerOf(session, text);
    if (!memory)
        return {};
    if (sweeping()) {
        session.report(code::settingsConflict, sweepRunning);
        return {};
    }
    // Both ways of saving need this: without a word, chipWordHz is still its initial 0, and a
    // register would be given 0 Hz.
    if (!chipWord) {
        session.report(code::settingsConflict, "no frequency has been set yet");
        return {};
    }
    if (*memory != eeprom)
        return saveMemory(session, *memory);
    // Nothing is sent here: the reply asks for the frame, and its outcome comes back through
    // frameDone.
    return sendFrame({FrameKind::Store, *chipWord, false, chipWordHz, chipWordPrecise});
}

// *RCL 0 applies the word this server last stored: the board's stored word
// cannot be read back.
Reply Instrument::recall(Session& session, const std::string& text)
{
    const auto memory = registerOf(session, text);
    if (!memory)
        return {};
    if (sweeping()) {
        session.report(code::settingsConflict, sweepRunning);
        return {};
    }
    if (*memory != eeprom)
        return recallMemory(session, *memory);
    if (!stored) {
        session.report(code::settingsConflict, "this server has stored no word yet: *SAV 0");
        return {};
    }
    // The word goes out again as it was stored, while registers 1 to 9 are planned anew in
    // recallMemory.
    return sendFrame({FrameKind::Apply, stored->word, false, stored->hertz, stored->precise});
}

// Changes one register and hands the whole set back. Only the state is assigned, so a name the
// register already has stays; a register not in the set yet is created by the subscript.
Reply Instrument::saveMemory(Session& session, int memory)
{
    auto memories = readMemories(session);
    if (!memories)
        return {};
    (*memories)[memory].state = Memory{chipWordHz, chipWordPrecise};
    keep(session, *memories);
    return {};
}

// The frequency and its resolution back, planned for today's crystal.
Reply Instrument::recallMemory(Session& session, int memory)
{
    const auto memories = readMemories(session);
    if (!memories)
        return {};
    const auto found = memories->find(memory);
    // A register may be present with only a name, so finding it is not enough.
    if (found == memories->end() || !found->second.state) {
        session.report(code::settingsConflict, "register " + std::to_string(memory) +
                                                   " holds no frequency: *SAV " +
                                                   std::to_string(memory) + " first");
        return {};
    }
    const Memory& state = *found->second.state;
    Reply reply = applyFrequency(session, state.hertz, state.precise);
    // Without a frame nothing is to be sent, and the resolution in force stays. Setting it before
    // the call would change it even for a frequency that was refused.
    if (reply.frame) // the resolution comes back with the frequency
        settings.precise = state.precise;
    return reply;
}

Reply Instrument::runMemory(Session& session, const CommandForm& form, const ProgramUnit& unit)
{
    switch (form.command) {
    case Command::MemoryStates:
        if (!parameterCount(session, unit, 0))
            return {};
        // Register 0 counts too: with 9 as the last, the answer is 10.
        return answer(lastMemory + 1);
    case Command::MemoryDefine:
        return unit.query ? nameQuery(session, unit) : defineName(session, unit);
    case Command::MemoryCatalog:
        if (!parameterCount(session, unit, 0))
            return {};
        return catalogue(session);
    // Deleting is the default case, so a command newly routed here without a case of its own would
    // empty a register.
    default:
        return deleteMemory(session, unit);
    }
}

// MEMory:STATe:DEFine "name",n: the name moves to register n from any other.
Reply Instrument::defineName(Session& session, const ProgramUnit& unit)
{
    if (!parameterCount(session, unit, 2))
        return {};
    const auto name = stringOf(session, unit.parameters[0]);
    if (!name)
        return {};
    // The name becomes one word of a line that is split at blanks, so a blank inside it would
    // spoil the line when it is read back.
    if (!isMemoryName(*name)) {
        session.report(code::illegalParameterValue,
                       "a name is 1 to 12 letters, digits and _, starting with a letter");
        return {};
    }
    const auto memory = registerOf(session, unit.parameters[1]);
    if (!memory)
        return {};
    if (*memory == eeprom) {
        session.report(code::outOfRange, "register 0 is the board's EEPROM: it takes no name");
        return {};
    }
    auto memories = readMemories(session);
    if (!memories)
        return {};
    // Clearing comes before setting, which leaves the name on one register and also works when
    // register n has it already. With "pal" on 2, DEFine "pal",5 leaves 2 its frequency without a
    // name, and replaces any name 5 had.
    for (auto& [other, contents] : *memories)
        if (contents.name == *name)
            contents.name.clear();
    (*memories)[*memory].name = *name;
    keep(session, *memories);
    return {};
}

// MEMory:STATe:DEFine? "name": its register.
Reply Instrument::nameQuery(Session& session, const ProgramUnit& unit)
{
    if (!parameterCount(session, unit, 1))
        return {};
    const auto name = stringOf(session, unit.parameters[0]);
    if (!name)
        return {};
    const auto memories = readMemories(session);
    if (!memories)
        return {};
    for (const auto& [memory, contents] : *memories)
        if (contents.name == *name)
            return answer(memory);
    session.report(code::illegalParameterValue, "no register is named " + *name);
    return {};
}

// "ntsc",1,"pal",2: each name with its register; "" when none has a name.
Reply Instrument::catalogue(Session& session)
{
    const auto memories = readMemories(session);
    if (!memories)
        return {};
    std::string all;
    for (const auto& [memory, contents] : *memories)
        if (!contents.name.empty())
            all += (all.empty() ? "" : ",") + quoted(contents.name) + "," + std::to_string(memory);
    return answer(all.empty() ? quoted("") : all);
}

// MEMory:STATe:DELete "name" or n: the register emptied, its name with it.
Reply Instrument::deleteMemory(Session& session, const ProgramUnit& unit)
{
    const std::string* text = onlyParameter(session, unit);
    if (!text)
        return {};
    auto memories = readMemories(session);
    if (!memories)
        return {};
    const auto name = readString(*text);
    std::optional<int> memory;
    if (name) {
        for (const auto& [number, contents] : *memories)
            if (contents.name == *name)
                memory = number;
        if (!memory)
            session.report(code::illegalParameterValue, "no register is named " + *name);
    } else {
        memory = registerOf(session, *text);
        // An empty optional is unequal to 0, so a number that registerOf has already refused gets
        // no second error here.
        if (memory == eeprom) {
            session.report(code::outOfRange, "register 0 is the board's EEPROM");
            memory.reset();
        }
    }
    if (!memory)
        return {};
    // Erasing a register that is not in the set does nothing, so deleting an empty one is no
    // error.
    memories->erase(*memory);
    keep(session, *memories);
    return {};
}

// An empty result means the error has been reported, and callers just return. They must not go on
// to keep(), which takes the board's whole set: one built without a good read would lack the other
// registers.
std::optional<Memories> Instrument::readMemories(Session& session)
{
    MemoriesRead read = store.memories();
    if (read.problem) {
        session.report(code::massStorageError, read.problem->why);
        return std::nullopt;
    }
    return std::move(read.memories);
}

// A failure is only reported: the callers return an empty reply either way, so the session's error
// is the one sign that the change was not kept.
void Instrument::keep(Session& session, const Memories& memories)
{
    if (const auto problem = store.keepMemories(memories))
        session.report(code::massStorageError, "not kept: " + problem->why);
}

} // namespace vortak::scpi
