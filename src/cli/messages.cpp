#include "cli/messages.h"

#include <array>
#include <cstdlib>

namespace beresta {
namespace {

struct Entry {
  Message key;
  const char* english;
  const char* russian;
};

// One entry a message, in the order of the enum.
constexpr std::array<Entry, static_cast<std::size_t>(Message::kCount)> kMessages = {{
    {Message::kErrorPrefix, "Error: ", "Ошибка: "},
    {Message::kTheEnd, "The end of the story.\n", "Конец истории.\n"},
    // An end the player walked into may be taken back.
    {Message::kTheEndForNow,
     "The end of the story. u: take the move back, restart: start afresh, q: quit.\n",
     "Конец истории. u — отменить ход, restart — начать заново, q — выход.\n"},
    {Message::kPlayerHelp,
     "Commands: a number chooses that link, i: inventory, help: commands, q: quit.\n",
     "Команды: номер — выбрать ссылку, i — инвентарь, help — команды, q — выход.\n"},
    {Message::kSessionHelp,
     "The game: save FILE saves it, restore FILE continues a saved one,\n"
     "u takes the move back, r makes it again, restart starts afresh.\n",
     "Игра: save ФАЙЛ — сохранить, restore ФАЙЛ — продолжить сохранённую,\n"
     "u — отменить ход, r — вернуть ход, restart — начать заново.\n"},
    {Message::kReplacedInAnswer, "Characters that Windows-1251 lacks became \"?\".\n",
     "Знаки, которых нет в Windows-1251, заменены на «?».\n"},
    {Message::kNoSuchChoice, "There is no choice \"{}\". Type a link's number, i, help or q.\n",
     "Нет выбора «{}». Введите номер ссылки, i, help или q.\n"},
    {Message::kInventoryEmpty, "The inventory is empty.\n", "Инвентарь пуст.\n"},
    {Message::kInventoryHeading, "Inventory:\n", "Инвентарь:\n"},
    {Message::kNothingToUndo, "There is nothing to take back.\n", "Отменять нечего.\n"},
    {Message::kNothingToRedo, "There is nothing to make again.\n", "Возвращать нечего.\n"},
    {Message::kSaveWhere, "Save where? save FILE\n", "Куда сохранить? save ФАЙЛ\n"},
    {Message::kRestoreFrom, "Restore from where? restore FILE\n",
     "Откуда восстановить? restore ФАЙЛ\n"},
    {Message::kSaved, "Saved: {}\n", "Сохранено: {}\n"},
    {Message::kRestored, "Restored: {}\n", "Восстановлено: {}\n"},
    {Message::kUsage,
     R"(Usage: beresta-cli [--choose ACTION]... [--answer TEXT]... [--json]
                   [--transcript FILE] [--encoding E] [--save FILE] QUEST_FILE
       beresta-cli --restore SAVE [options as above] [QUEST_FILE]
       beresta-cli check [--json] QUEST_FILE...
       beresta-cli map QUEST_FILE [--svg FILE]
       beresta-cli test WALKTHROUGH...
       beresta-cli explore QUEST_FILE [--runs N] [--steps K] [--seed S] [--out DIR]
       beresta-cli lsp [--stdio]

Loads QUEST_FILE (Windows-1251) as the player's load button does, then runs
the actions in order:
  --choose N      follow the N-th link of the story pane (1-based), as a click
  --choose load   press the load button again
  --choose undo   take the last event back (a click, a load, a restart)
  --choose redo   do again what undo took back
  --answer TEXT   answer the next input prompt (UTF-8); prompts beyond the
                  answers are cancelled
  --json          print the final state as one JSON object: story, bold,
                  selection, links, log, inventory, items, variables, labels,
                  errors
  --transcript FILE  write the story as plain UTF-8 text to FILE at the end,
                  the choices on offer marked "- ", the ones followed "> "
  --encoding E    read QUEST_FILE as utf-8, cp1251 or auto (the default:
                  UTF-8 when it has the byte order mark, or is valid UTF-8
                  with a Cyrillic letter and nothing Windows-1251 lacks)
  --save FILE     write the game (state and undo history) to FILE at the end
  --width N       wrap the terminal player's story at N characters (0: not at
                  all); by default at the terminal's width, not into a pipe
  --restore SAVE  start from a saved game instead of loading QUEST_FILE; the
                  quest, when given, is what "load" loads; a save that
                  cannot be restored is an error and nothing is run
  --replay-on QUEST SAVE  restore SAVE and make its moves (the clicks, answers,
                  loads and restarts its undo history holds) again on QUEST,
                  the quest's new text; a move that can no longer be made
                  stops the replay there with an error that says which
  --help          show this text
  --version       show the player's version

Without --json and --choose it plays in the terminal: the story is printed as
it grows, each choice with its number in front, and a command is read per
line from standard input: a choice's number, i (inventory), save FILE,
restore FILE, u (undo), r (redo), restart, help, or q (quit);
the end of the input quits too, and so does a story without choices from
its start (an end the player's move reached waits for u, restart or q).
Ctrl+C stops a run as the window's Stop does; at the prompt it quits.
Errors are printed to stderr. Exit status: 0 without errors, 1 when an error
was reported, 2 for a usage error.

Tools for quest authors (none of them needs a terminal):
  check    reports the script's traps as FILE:LINE: error|warning: text
           (--json: a list of records); exit 1 when an error was found
  map      prints the locations and moves as a Graphviz graph; --svg renders
           it with dot
  test     replays walkthrough files (see the README); exit 1 on a failure
  explore  plays random games and reports locations and links never reached,
           errors and endless events with walkthroughs that reproduce them
  lsp      a language server for editors on standard input and output:
           check's findings as one types, labels to jump to and rename,
           the locations as an outline, completion, hover and colours
)",
     R"(Использование: beresta-cli [--choose ДЕЙСТВИЕ]... [--answer ТЕКСТ]... [--json]
                   [--transcript ФАЙЛ] [--encoding К] [--save ФАЙЛ] КВЕСТ
       beresta-cli --restore СОХРАНЕНИЕ [параметры как выше] [КВЕСТ]
       beresta-cli check [--json] КВЕСТ...
       beresta-cli map КВЕСТ [--svg ФАЙЛ]
       beresta-cli test ПРОХОЖДЕНИЕ...
       beresta-cli explore КВЕСТ [--runs N] [--steps K] [--seed S] [--out КАТАЛОГ]
       beresta-cli lsp [--stdio]

Загружает КВЕСТ (Windows-1251), как кнопка загрузки в окне, затем выполняет
действия по порядку:
  --choose N      пройти по N-й ссылке истории (с 1), как щелчком
  --choose load   ещё раз нажать кнопку загрузки
  --choose undo   отменить последнее событие (щелчок, загрузку, начало заново)
  --choose redo   вернуть то, что отменил undo
  --answer ТЕКСТ  ответ на следующий запрос ввода (UTF-8); запросы сверх
                  ответов отменяются
  --json          напечатать итоговое состояние одним объектом JSON: история,
                  жирный шрифт, выделение, ссылки, журнал, инвентарь,
                  предметы, переменные, метки, ошибки
  --transcript ФАЙЛ  в конце записать историю простым текстом UTF-8 в ФАЙЛ;
                  предложенные выборы отмечены "- ", сделанные "> "
  --encoding К    читать КВЕСТ как utf-8, cp1251 или auto (по умолчанию:
                  UTF-8, если есть метка порядка байтов или файл является
                  правильным UTF-8 с кириллицей и без символов, которых
                  нет в Windows-1251)
  --save ФАЙЛ     в конце записать игру (состояние и историю отмены) в ФАЙЛ
  --width N       переносить историю в терминале по N знаков (0 — без
                  переноса); по умолчанию по ширине терминала, не в канал
  --restore СОХРАНЕНИЕ  начать с сохранённой игры вместо загрузки КВЕСТА;
                  квест, если указан, загружается командой "load";
                  сохранение, которое нельзя восстановить, - ошибка, и ничего
                  не выполняется
  --replay-on КВЕСТ СОХРАНЕНИЕ  восстановить СОХРАНЕНИЕ и повторить его ходы
                  (щелчки, ответы, загрузки и перезапуски из истории отмены)
                  на новом тексте КВЕСТА; ход, который сделать уже нельзя,
                  останавливает повтор с ошибкой, которая говорит, какой
  --help          показать эту справку
  --version       показать версию

Без --json и --choose игра идёт в терминале: история печатается по мере
того, как растёт, у каждого выбора впереди его номер, а команды читаются по
одной в строке со стандартного ввода: номер выбора, i (инвентарь),
save ФАЙЛ, restore ФАЙЛ, u (отменить ход), r (вернуть ход), restart, help
или q (выход); конец ввода тоже завершает игру, как и история без выборов с
самого начала (конец, до которого дошёл ход игрока, ждёт u, restart или q).
Ctrl+C останавливает ход, как кнопка «Стоп» в окне; у приглашения — выход.
Ошибки печатаются в stderr. Код выхода: 0 без ошибок, 1, если была ошибка,
2 при ошибке в командной строке.

Инструменты для авторов квестов (терминал им не нужен):
  check    сообщает о ловушках сценария: ФАЙЛ:СТРОКА: error|warning: текст
           (--json: список записей); код выхода 1, если найдена ошибка
  map      печатает локации и переходы графом Graphviz; --svg рисует его
           программой dot
  test     проигрывает файлы прохождений (см. README); код выхода 1 при
           неудаче
  explore  играет случайные партии и сообщает о недостижимых локациях и
           ссылках, ошибках и бесконечных событиях, с прохождениями, которые
           их повторяют
  lsp      языковой сервер для редакторов на стандартном вводе и выводе:
           находки check по мере набора, переход к меткам и их
           переименование, локации в оглавлении, дополнение, подсказки и цвета
)"},
    {Message::kChooseTakes,
     "--choose takes a positive link number, \"load\", \"undo\" or \"redo\", not \"{}\"",
     "--choose принимает номер ссылки (с 1), \"load\", \"undo\" или \"redo\", а не \"{}\""},
    {Message::kAnswerNotCp1251, "--answer \"{}\" holds a character that Windows-1251 cannot write",
     "в --answer \"{}\" есть знак, которого нет в Windows-1251"},
    {Message::kEncodingTakes, "--encoding takes utf-8, cp1251 or auto, not \"{}\"",
     "--encoding принимает utf-8, cp1251 или auto, а не \"{}\""},
    {Message::kUnknownOption, "unknown option or missing argument: {}",
     "неизвестный параметр или нет его значения: {}"},
    {Message::kAtMostOneQuest, "expected at most one QUEST_FILE",
     "ожидается не больше одного КВЕСТА"},
    {Message::kExactlyOneQuest, "expected exactly one QUEST_FILE", "ожидается ровно один КВЕСТ"},
    {Message::kStopped, "Stopped. u: take the move back, Ctrl+C again: quit.\n",
     "Остановлено. u — отменить ход, Ctrl+C ещё раз — выход.\n"},
    {Message::kWidthTakes, "--width takes a number of characters (0: no wrapping), not \"{}\"",
     "--width принимает число знаков (0 — без переноса), а не «{}»"},
    {Message::kTestSummary, "{} passed, {} failed\n", "пройдено: {}, не пройдено: {}\n"},
    {Message::kTestNoFiles, "name at least one walkthrough file",
     "укажите хотя бы один файл прохождения"},
    {Message::kTestCoverageNeeds, "--coverage needs a file, or - for the lines never run",
     "--coverage нужен файл или - для строк, которые не выполнялись"},
    {Message::kCannotReadFile, "cannot read the file: {}", "не удаётся прочитать файл: {}"},
    {Message::kCheckNoFiles, "name at least one quest file", "укажите хотя бы один файл квеста"},
    {Message::kMapUsage, "usage: beresta-cli map QUEST [--svg FILE]",
     "использование: beresta-cli map КВЕСТ [--svg ФАЙЛ]"},
    {Message::kMapNoDot, "Graphviz's dot is not installed (tools/setup.sh installs it)",
     "программа dot из Graphviz не установлена (её ставит tools/setup.sh)"},
    {Message::kMapDotFailed, "dot failed", "dot завершилась с ошибкой"},
    {Message::kCheckUtf8WithBom,
     "the file begins with a byte order mark: it is read as UTF-8 and converted to Windows-1251",
     "файл начинается с метки порядка байтов: он читается как UTF-8 и переводится в Windows-1251"},
    {Message::kCheckUtf8, "the file is read as UTF-8 text and converted to Windows-1251",
     "файл читается как текст UTF-8 и переводится в Windows-1251"},
    {Message::kCheckUtf8Replaced, "; {} characters that Windows-1251 lacks become \"?\"",
     "; знаки, которых нет в Windows-1251, становятся \"?\" (их {})"},
    {Message::kCheckUtf8Misread,
     "the file is UTF-8 text, but {} characters in it are ones that Windows-1251 lacks, so it is "
     "read as Windows-1251 and its letters come out wrong: save it in Windows-1251, or as UTF-8 "
     "with a byte order mark (those characters then become \"?\")",
     "файл — текст UTF-8, но в нём есть знаки, которых нет в Windows-1251 (их {}), поэтому он "
     "читается как Windows-1251 и буквы выходят неверными: сохраните его в Windows-1251 или в "
     "UTF-8 с меткой порядка байтов (тогда эти знаки станут \"?\")"},
    {Message::kCheckNulByte, "a NUL byte ends the text here: the rest of the file is ignored",
     "байт NUL обрывает здесь текст: остаток файла не читается"},
    {Message::kCheckLongLine,
     "the line is {} bytes long; a line holds at most {}, and loading stops here",
     "длина строки {} байт, а строка вмещает не больше {}: загрузка здесь останавливается"},
    {Message::kCheckRunTogether,
     "{} runs into {}: a tab or a quote between them leaves no blank, and {} is no statement",
     "{} сливается с {}: табуляция или кавычка между ними не оставляет пробела, и {} — не "
     "оператор"},
    {Message::kCheckTextAfterStop, "text after \"{}\" on the same line never runs",
     "текст после \"{}\" в той же строке никогда не выполняется"},
    {Message::kCheckWordsAfterEnd, "the words after \"end\" are ignored",
     "слова после \"end\" не читаются"},
    {Message::kCheckBtnNoCaption, "btn without a caption: its link can never be clicked",
     "btn без подписи: по его ссылке никогда не щёлкнуть"},
    {Message::kCheckIfNoThen, "if without \"then\" (in lower case): the statement does nothing",
     "if без \"then\" (строчными буквами): оператор ничего не делает"},
    {Message::kCheckTextOrder,
     "\"<\" and \">\" compare texts byte by byte, not numbers: 12<7 holds and 10>5 does not (a "
     "comparison with 0 is safe)",
     "\"<\" и \">\" сравнивают тексты побайтно, а не числа: 12<7 верно, а 10>5 нет (сравнение с 0 "
     "безопасно)"},
    {Message::kCheckConstantCondition,
     "the condition {} compares two constants: its result never changes",
     "условие {} сравнивает две постоянные: его результат никогда не меняется"},
    {Message::kCheckUnstoredWord,
     "{} in the condition is no variable the quest stores: it reads as 0 (so does every such word, "
     "and quotes change nothing); to compare with a word, make it a variable ({}=1) and compare "
     "with its value",
     "{} в условии — не переменная, которую задаёт квест: оно читается как 0 (как и всякое такое "
     "слово, и кавычки ничего не меняют); чтобы сравнить со словом, сделайте его переменной ({}=1) "
     "и сравнивайте с её значением"},
    {Message::kCheckAnykeyArgument, "anykey ignores its argument {}: it waits for nothing",
     "anykey не читает свой аргумент {}: ожидание от него не зависит"},
    {Message::kCheckPauseNotNumber,
     "the pause {} is no number: running it ends the run with an error",
     "пауза {} — не число: её выполнение прервёт ход с ошибкой"},
    {Message::kCheckPauseGroup,
     "pause takes its argument as written, without substituting groups: {} is no number, and "
     "running it ends the run with an error",
     "pause берёт аргумент как написан, без подстановки групп: {} — не число, и её выполнение "
     "прервёт ход с ошибкой"},
    {Message::kCheckNoVariableName, "{} without a variable name", "{} без имени переменной"},
    {Message::kCheckKillRunOn,
     "{} is no statement: {} works only alone, with nothing after it before \"&\" or the line's "
     "end",
     "{} — не оператор: {} работает только один, без чего-либо после него до \"&\" или конца "
     "строки"},
    {Message::kCheckUnstoredValueWord,
     "{} in the value of {} is no variable the quest stores: it reads as 0 (only instr and input "
     "store words)",
     "{} в значении {} — не переменная, которую задаёт квест: оно читается как 0 (слова сохраняют "
     "только instr и input)"},
    {Message::kCheckUnclosedGroup, "a \"#\" in {} has no \"$\" to close it",
     "у \"#\" в {} нет закрывающего \"$\""},
    {Message::kCheckNoTarget, "{} without a target", "{} без цели"},
    {Message::kCheckInvSign, "inv needs \"+\" or \"-\" right after it: the statement does nothing",
     "inv нужен \"+\" или \"-\" сразу после слова: оператор ничего не делает"},
    {Message::kCheckInvBlank, "inv{} needs a blank before the item: the statement does nothing",
     "inv{} нужен пробел перед предметом: оператор ничего не делает"},
    {Message::kCheckInvMinusOneWord, "inv- takes an item of one word: the statement does nothing",
     "inv- принимает предмет из одного слова: оператор ничего не делает"},
    {Message::kCheckInvCountNotNumber, "the count {} of inv{} is not a number",
     "количество {} в inv{} — не число"},
    {Message::kCheckInvCountRunsIn,
     "the count {} of inv{} runs into the item: it reads as {}, which is not a number",
     "количество {} в inv{} сливается с предметом: читается {}, а это не число"},
    {Message::kCheckInvPlusOneWord,
     "inv+ with a count takes an item of one word: this adds 1 of {}",
     "inv+ с количеством принимает предмет из одного слова: этот добавит 1 предмет {}"},
    {Message::kCheckMissingLabel, "{} {}: there is no such label", "{} {}: такой метки нет"},
    {Message::kCheckDuplicateLabel,
     "the label {} is there already on line {}, and jumps go to that first one",
     "метка {} уже есть в строке {}, и переходы идут к той, первой"},
    {Message::kCheckUnnamedLocation, "the location {} is never named by a goto, proc or btn",
     "локацию {} не называет ни один goto, proc или btn"},
    {Message::kCheckEditorMisread,
     "the editor reads this Windows-1251 file as UTF-8 and shows \"\uFFFD\" for its letters: "
     "reopen it with the encoding Windows-1251 (cp1251) before saving",
     "редактор читает этот файл в Windows-1251 как UTF-8 и показывает \"\uFFFD\" вместо его букв: "
     "откройте его заново в кодировке Windows-1251 (cp1251), прежде чем сохранять"},
    {Message::kExploreSummary, "Explored {}: {} games of up to {} choices, seed {}, {} events\n",
     "Исследован {}: партий {}, выборов в партии до {}, зерно {}, событий {}\n"},
    {Message::kExploreReached, "Locations reached", "Достигнутые локации"},
    {Message::kExploreNeverReached, "Locations never reached", "Недостигнутые локации"},
    {Message::kExploreLinksNeverTaken, "Links never taken", "Ссылки, по которым не прошли ни разу"},
    {Message::kExploreErrors, "Errors", "Ошибки"},
    {Message::kExploreOutOfBudget, "Events out of budget", "События сверх бюджета"},
    {Message::kExploreAfterChoices, "{}, after {} choices", "{}, после выборов: {}"},
    {Message::kExploreWrittenTo, "written to {}", "записано в {}"},
    {Message::kExploreFoundBy, "# Found by beresta-cli explore, seed {}.",
     "# Найдено командой beresta-cli explore, зерно {}."},
    {Message::kExploreProgress,
     "{} of {} games, {} of {} locations reached, {} errors, {} out of budget, {} s",
     "партий {} из {}, достигнуто локаций {} из {}, ошибок {}, сверх бюджета {}, {} с"},
    {Message::kExploreUsage,
     "usage: beresta-cli explore QUEST [--runs N] [--steps K] [--seed S] [--jobs N] [--time-limit "
     "SECONDS] [--coverage FILE|-] [--out DIR]",
     "использование: beresta-cli explore КВЕСТ [--runs N] [--steps K] [--seed S] [--jobs N] "
     "[--time-limit СЕКУНДЫ] [--coverage ФАЙЛ|-] [--out КАТАЛОГ]"},
    {Message::kCannotMakeFolder, "cannot make the folder {}: {}",
     "не удаётся создать каталог {}: {}"},
    {Message::kCannotWrite, "cannot write {}: {}", "не удаётся записать {}: {}"},
    {Message::kBudgetLines, "more than {} lines run in one event",
     "за одно событие выполнено больше {} строк"},
    {Message::kBudgetTime, "the event ran longer than {} ms", "событие шло дольше {} мс"},
    {Message::kBudgetPauseSteps, "more than {} pause steps in one event",
     "за одно событие больше {} шагов паузы"},
    {Message::kBudgetIn, "{} (in \"{}\")", "{} (в \"{}\")"},
    {Message::kNeverRun, "never run", "не выполнялась"},
    {Message::kMapPrologue, "(prologue)", "(пролог)"},
    {Message::kWalkNoSuchLink, "there is no such link", "такой ссылки нет"},
    {Message::kWalkLinksAre, "; the links are: ", "; ссылки: "},
    {Message::kWalkNoLinks, "; there are no links", "; ссылок нет"},
    {Message::kWalkRanOutOfBudget, "ran out of its budget: {}", "вышло за бюджет: {}"},
    {Message::kWalkTextLacksIt, "the new text does not contain it", "в новом тексте этого нет"},
    {Message::kWalkTextHasIt, "the new text contains it", "в новом тексте это есть"},
    {Message::kWalkNoMatch, "no match in the new text", "в новом тексте нет совпадения"},
    {Message::kWalkBadRegex, "not a regular expression: {}", "это не регулярное выражение: {}"},
    {Message::kWalkRegexGaveUp, "no answer: {}", "ответа нет: {}"},
    {Message::kWalkNoBudgetRunOut, "the command before it did not run out of its budget",
     "команда перед этой строкой не вышла за бюджет"},
    {Message::kWalkOtherBudget, "it ran out of its budget otherwise: {}",
     "за бюджет вышло иначе: {}"},
    {Message::kWalkNotInInventory, "the inventory does not list it", "в инвентаре этого нет"},
    {Message::kWalkNoError, "no error came", "ошибки не было"},
    {Message::kWalkNoSuchError, "no error with that text came", "ошибки с таким текстом не было"},
    {Message::kWalkWriteNameValue, "write it as name=value", "пишите так: имя=значение"},
    {Message::kWalkNoSuchVariable, "there is no such variable", "такой переменной нет"},
    {Message::kWalkValueIs, "its value is \"{}\"", "её значение \"{}\""},
    {Message::kWalkAfterCommand, "(after the command before this line)",
     "(после команды перед этой строкой)"},
    {Message::kWalkUnexpectedError, "an error no {error} check expects: {}",
     "ошибка, которой не ждёт ни одна проверка {error}: {}"},
    {Message::kWalkCommandBeforeName, "{}: a command before the first \"* name\"",
     "{}: команда до первой строки \"* имя\""},
    {Message::kWalkCannotRead, "{}: cannot read \"{}\"", "{}: не удаётся прочитать \"{}\""},
    {Message::kNotALinkNumber, "not a link number: \"{}\"", "это не номер ссылки: \"{}\""},
    {Message::kNoSuchLinkNumber, "there is no link {}: the story pane has {}",
     "ссылки {} нет: в истории их {}"},
    {Message::kLinkNotClickable, "link {} has an empty caption and cannot be clicked",
     "у ссылки {} пустая подпись, по ней не щёлкнуть"},
    {Message::kChooseNothingToUndo, "--choose undo: there is nothing to undo",
     "--choose undo: отменять нечего"},
    {Message::kChooseNothingToRedo, "--choose redo: there is nothing to redo",
     "--choose redo: возвращать нечего"},
    {Message::kReplayOnTakes, "--replay-on takes the quest and then one SAVE, without --restore",
     "--replay-on принимает квест и затем одно СОХРАНЕНИЕ, без --restore"},
    {Message::kLspUnknownOption,
     "unknown option {}; the server speaks on standard input and output",
     "неизвестный параметр {}; сервер говорит через стандартный ввод и вывод"},
    {Message::kRegexAtCharacter, "{} at character {}", "{} (знак {})"},
    {Message::kRegexOutOfMemory, "out of memory", "не хватило памяти"},
    {Message::kRegexMatchLimit, "the search gave up after {} steps of backtracking",
     "поиск прекращён после {} шагов возврата"},
    {Message::kRegexDepthLimit, "the search gave up at a backtracking depth of {}",
     "поиск прекращён на глубине возврата {}"},
    {Message::kRegexHeapLimit, "the search gave up: it needed more than {} MiB of memory",
     "поиск прекращён: ему нужно больше {} МиБ памяти"},
    {Message::kRegexPatternNotUtf8, "the pattern is not UTF-8", "образец — не UTF-8"},
    {Message::kRegexStoryNotUtf8, "the story is not UTF-8", "история — не UTF-8"},
    {Message::kRegexTextTooLong,
     "this build searches at most {} characters of story by a regular expression",
     "эта сборка ищет регулярным выражением не больше {} знаков истории"},
    {Message::kHoverVariable, "**{}**: variable; {}; {}", "**{}**: переменная; {}; {}"},
    {Message::kHoverNeverStored, "never stored (it reads as 0)",
     "нигде не задаётся (читается как 0)"},
    {Message::kHoverStoredOnLine, "stored on line {}", "задаётся в строке {}"},
    {Message::kHoverStoredOnLines, "stored on lines {}", "задаётся в строках {}"},
    {Message::kHoverNeverRead, "never read", "нигде не читается"},
    {Message::kHoverReadOnLine, "read on line {}", "читается в строке {}"},
    {Message::kHoverReadOnLines, "read on lines {}", "читается в строках {}"},
    {Message::kHoverNoLabel, "There is no label of this name.", "Метки с таким именем нет."},
    {Message::kHoverLocation, "**:{}**: location, lines {}–{}; {}",
     "**:{}**: локация, строки {}–{}; {}"},
    {Message::kHoverOneWay, "{} way leads to it", "путей к ней: {}"},
    {Message::kHoverWays, "{} ways lead to it", "путей к ней: {}"},
    {Message::kHoverJumpOnLine, "{} on line {}", "{} в строке {}"},
    {Message::kHoverJumpOnLines, "{} on lines {}", "{} в строках {}"},
    {Message::kHoverQuestStarts, "the quest starts here", "здесь квест начинается"},
    {Message::kHoverCommon, "it runs before every link that is followed",
     "выполняется перед каждым переходом по ссылке"},
    {Message::kRenameComputedTarget, "the target is made when the quest runs",
     "цель составляется, когда квест идёт"},
    {Message::kRenameComputedLabel, "the label's name is made when the quest runs",
     "имя метки составляется, когда квест идёт"},
    {Message::kRenameNoLabel, "there is no label here to rename",
     "здесь нет метки, чтобы её переименовать"},
    {Message::kRenameNotCp1251,
     "a label's name is Windows-1251 text: this one holds a character it lacks",
     "имя метки — текст в Windows-1251, а в этом есть знак, которого в ней нет"},
    {Message::kRenameBadName,
     "a label's new name needs a letter or digit and no blanks at its ends, no control characters "
     "and none of & , # $ \" :",
     "новому имени метки нужна буква или цифра, без пробелов по краям, без управляющих знаков и "
     "без & , # $ \" :"},
    {Message::kRenameTaken, "there is a label \"{}\" already", "метка \"{}\" уже есть"},
    {Message::kSymbolLine, "line {}", "строка {}"},
    {Message::kSymbolLines, "lines {}–{}", "строки {}–{}"},
    {Message::kCompleteVariable, "variable", "переменная"},
    {Message::kCompleteStatement, "statement", "оператор"},
    {Message::kCompleteLocation, "location", "локация"},
    {Message::kCompleteItem, "item", "предмет"},
}};

constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < kMessages.size(); ++i)
    if (static_cast<std::size_t>(kMessages[i].key) != i) return false;
  return true;
}
static_assert(InEnumOrder(), "the messages stand in the order of their enum");

bool RussianLocale(std::string_view name) {
  return name.size() >= 2 && name.substr(0, 2) == "ru" &&
         (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@' ||
          name[2] == '-');  // "ru-RU", as editors name theirs
}

}  // namespace

Language LanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* value : {lc_all, lc_messages, lang})
    if (value && *value) return RussianLocale(value) ? Language::kRussian : Language::kEnglish;
  return Language::kEnglish;
}

Language LanguageFromEnvironment() {
  return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string_view MessageText(Message message, Language language) {
  const Entry& entry = kMessages[static_cast<std::size_t>(message)];
  return language == Language::kRussian ? entry.russian : entry.english;
}

std::string Say(Message message, Language language,
                std::initializer_list<std::string_view> arguments) {
  const std::string_view text = MessageText(message, language);
  std::string said;
  std::size_t from = 0;
  for (const std::string_view argument : arguments) {
    const std::size_t at = text.find("{}", from);
    if (at == std::string_view::npos) break;
    said.append(text.substr(from, at - from)).append(argument);
    from = at + 2;
  }
  said.append(text.substr(from));
  return said;
}

}  // namespace beresta
