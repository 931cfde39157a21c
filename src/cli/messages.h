// beresta-cli's own words in English and Russian: the terminal player's,
// --help and the author tools' messages. The language follows the locale
// (Russian for a Russian one, English otherwise). What the quest's script
// produces, the input box's caption "Ввод" and the error messages whose
// words the language fixes are never translated, and are not here.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/language.h"

namespace beresta {

// The language of the messages for the locale variables as POSIX orders
// them: LC_ALL, then LC_MESSAGES, then LANG, the first that is set and not
// empty; Russian when it names a Russian locale ("ru", "ru_RU.UTF-8", ...).
// Null stands for a variable that is not set.
Language LanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang);
// The same for this process's environment.
Language LanguageFromEnvironment();

enum class Message {
  kErrorPrefix,
  kTheEnd,
  kTheEndForNow,
  kPlayerHelp,
  kSessionHelp,
  kReplacedInAnswer,
  kNoSuchChoice,  // {} the command typed
  kInventoryEmpty,
  kInventoryHeading,
  kNothingToUndo,
  kNothingToRedo,
  kSaveWhere,
  kRestoreFrom,
  kSaved,     // {} the file
  kRestored,  // {} the file
  kUsage,
  kChooseTakes,      // {} the argument given
  kAnswerNotCp1251,  // {} the answer
  kEncodingTakes,    // {} the argument given
  kUnknownOption,    // {} the option
  kAtMostOneQuest,
  kExactlyOneQuest,
  kStopped,
  kWidthTakes,   // {} the argument given
  kTestSummary,  // {} passed, {} failed
  kTestNoFiles,
  kTestCoverageNeeds,
  kCannotReadFile,  // {} the reason
  kCheckNoFiles,
  kMapUsage,
  kMapNoDot,
  kMapDotFailed,
  // check's findings
  kCheckUtf8WithBom,
  kCheckUtf8,
  kCheckUtf8Replaced,
  kCheckUtf8Misread,
  kCheckNulByte,
  kCheckLongLine,
  kCheckRunTogether,
  kCheckTextAfterStop,
  kCheckWordsAfterEnd,
  kCheckBtnNoCaption,
  kCheckIfNoThen,
  kCheckTextOrder,
  kCheckConstantCondition,
  kCheckUnstoredWord,
  kCheckAnykeyArgument,
  kCheckPauseNotNumber,
  kCheckPauseGroup,
  kCheckNoVariableName,
  kCheckKillRunOn,
  kCheckUnstoredValueWord,
  kCheckUnclosedGroup,
  kCheckNoTarget,
  kCheckInvSign,
  kCheckInvBlank,
  kCheckInvMinusOneWord,
  kCheckInvCountNotNumber,
  kCheckInvCountRunsIn,
  kCheckInvPlusOneWord,
  kCheckMissingLabel,
  kCheckDuplicateLabel,
  kCheckUnnamedLocation,
  kCheckEditorMisread,
  // explore, the budgets, coverage, map and test
  kExploreSummary,
  kExploreReached,
  kExploreNeverReached,
  kExploreLinksNeverTaken,
  kExploreErrors,
  kExploreOutOfBudget,
  kExploreAfterChoices,
  kExploreWrittenTo,
  kExploreFoundBy,
  kExploreProgress,
  kExploreUsage,
  kCannotMakeFolder,
  kCannotWrite,
  kBudgetLines,
  kBudgetTime,
  kBudgetPauseSteps,
  kBudgetIn,
  kNeverRun,
  kMapPrologue,
  kWalkNoSuchLink,
  kWalkLinksAre,
  kWalkNoLinks,
  kWalkRanOutOfBudget,
  kWalkTextLacksIt,
  kWalkTextHasIt,
  kWalkNoMatch,
  kWalkBadRegex,
  kWalkRegexGaveUp,
  kWalkNoBudgetRunOut,
  kWalkOtherBudget,
  kWalkNotInInventory,
  kWalkNoError,
  kWalkNoSuchError,
  kWalkWriteNameValue,
  kWalkNoSuchVariable,
  kWalkValueIs,
  kWalkAfterCommand,
  kWalkUnexpectedError,
  kWalkCommandBeforeName,
  kWalkCannotRead,
  // choosing links, --choose, --replay-on, lsp
  kNotALinkNumber,
  kNoSuchLinkNumber,
  kLinkNotClickable,
  kChooseNothingToUndo,
  kChooseNothingToRedo,
  kReplayOnTakes,
  kLspUnknownOption,
  // walkthrough regexes
  kRegexAtCharacter,
  kRegexOutOfMemory,
  kRegexMatchLimit,
  kRegexDepthLimit,
  kRegexHeapLimit,
  kRegexPatternNotUtf8,
  kRegexStoryNotUtf8,
  kRegexTextTooLong,
  // the language server's hovers and rename refusals
  kHoverVariable,
  kHoverNeverStored,
  kHoverStoredOnLine,
  kHoverStoredOnLines,
  kHoverNeverRead,
  kHoverReadOnLine,
  kHoverReadOnLines,
  kHoverNoLabel,
  kHoverLocation,
  kHoverOneWay,
  kHoverWays,
  kHoverJumpOnLine,
  kHoverJumpOnLines,
  kHoverQuestStarts,
  kHoverCommon,
  kRenameComputedTarget,
  kRenameComputedLabel,
  kRenameNoLabel,
  kRenameNotCp1251,
  kRenameBadName,
  kRenameTaken,
  kSymbolLine,
  kSymbolLines,
  kCompleteVariable,
  kCompleteStatement,
  kCompleteLocation,
  kCompleteItem,
  kCount
};

// The message's text, with each "{}" in it as written.
std::string_view MessageText(Message message, Language language);

// The message with its "{}" replaced by the arguments in order.
std::string Say(Message message, Language language,
                std::initializer_list<std::string_view> arguments = {});

}  // namespace beresta
