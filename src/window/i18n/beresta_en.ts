<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>Beresta</name>
    <message>
        <source>Выбор</source>
        <translation>Choice</translation>
    </message>
    <message>
        <source>Автосохранение не записано: с этого места игра не продолжится. Причина — в журнале.</source>
        <translation>The autosave was not written: the game will not continue from here. The log says why.</translation>
    </message>
    <message>
        <source>Загружает открытый квест</source>
        <translation>Loads the open quest</translation>
    </message>
    <message>
        <source>История</source>
        <translation>Story</translation>
    </message>
    <message>
        <source>Журнал</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Строки квеста по мере их выполнения</source>
        <translation>The quest&apos;s lines as they run</translation>
    </message>
    <message>
        <source>Предметы, что есть у игрока</source>
        <translation>What the player carries</translation>
    </message>
    <message>
        <source>Открыть квест</source>
        <translation>Open a quest</translation>
    </message>
    <message>
        <source>Квесты (*.qst);;Все файлы (*)</source>
        <translation>Quests (*.qst);;All files (*)</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Береста %1 — проигрыватель текстовых квестов.

Выбор: щелчок по ссылке, цифры 1–9, Tab и Enter.
Esc останавливает выполнение квеста.

Лицензия MIT. © авторы Бересты.</source>
        <translation>Beresta %1, a player of text quests.

Choosing: a click on a link, the digits 1–9, Tab and Enter.
Esc stops the quest&apos;s run.

MIT licence. © the authors of Beresta.</translation>
    </message>
    <message>
        <source>Выполнение квеста остановлено. Ctrl+Z отменит ход.</source>
        <translation>The quest&apos;s run was stopped. Ctrl+Z takes the move back.</translation>
    </message>
    <message>
        <source>Нет такого файла: %1</source>
        <translation>No such file: %1</translation>
    </message>
    <message>
        <source>(пусто)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>(нет)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>Настройки не записаны: они не сохранятся до следующего запуска. Причина — в журнале.</source>
        <translation>The settings were not written: they will not be kept until the next start. The log says why.</translation>
    </message>
    <message>
        <source>Панель</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>Режим &amp;чтения</source>
        <translation>&amp;Reading view</translation>
    </message>
    <message>
        <source>Классический &amp;вид</source>
        <translation>&amp;Classic view</translation>
    </message>
    <message>
        <source>&amp;Настройки…</source>
        <translation>&amp;Preferences…</translation>
    </message>
    <message>
        <source>Текст квеста; выборы выделены жирным. Цифры 1–9 или Tab и Enter выбирают.</source>
        <translation>The quest&apos;s text; choices are in bold. The digits 1–9, or Tab and Enter, choose.</translation>
    </message>
    <message>
        <source>Выбор %1 из %2: %3</source>
        <translation>Choice %1 of %2: %3</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Открыть…</source>
        <translation>&amp;Open…</translation>
    </message>
    <message>
        <source>&amp;Недавние</source>
        <translation>&amp;Recent</translation>
    </message>
    <message>
        <source>&amp;Примеры</source>
        <translation>E&amp;xamples</translation>
    </message>
    <message>
        <source>Начать &amp;заново</source>
        <translation>Start &amp;afresh</translation>
    </message>
    <message>
        <source>О&amp;становить</source>
        <translation>S&amp;top</translation>
    </message>
    <message>
        <source>&amp;Кодировка квестов</source>
        <translation>Quest &amp;encoding</translation>
    </message>
    <message>
        <source>&amp;Определять сама</source>
        <translation>&amp;Detect</translation>
    </message>
    <message>
        <source>В&amp;ыход</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Крупнее</source>
        <translation>&amp;Larger</translation>
    </message>
    <message>
        <source>&amp;Мельче</source>
        <translation>&amp;Smaller</translation>
    </message>
    <message>
        <source>&amp;Обычный размер</source>
        <translation>&amp;Usual size</translation>
    </message>
    <message>
        <source>&amp;Журнал</source>
        <translation>&amp;Log</translation>
    </message>
    <message>
        <source>&amp;Переменные</source>
        <translation>&amp;Variables</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>&amp;Правка</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Светлая</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Сепия</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>Тёмная</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>As the system&apos;s</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>&amp;Шрифт текста:</source>
        <translation>Text &amp;face:</translation>
    </message>
    <message>
        <source> пт</source>
        <translation> pt</translation>
    </message>
    <message>
        <source>&amp;Размер:</source>
        <translation>&amp;Size:</translation>
    </message>
    <message>
        <source>&amp;Межстрочный интервал:</source>
        <translation>&amp;Line spacing:</translation>
    </message>
    <message>
        <source> знаков</source>
        <translation> characters</translation>
    </message>
    <message>
        <source>&amp;Длина строки:</source>
        <translation>&amp;Measure:</translation>
    </message>
    <message>
        <source>&amp;Тема:</source>
        <translation>&amp;Theme:</translation>
    </message>
    <message>
        <source>Файл: </source>
        <translation>File: </translation>
    </message>
    <message>
        <source>Строка: %1</source>
        <translation>Line: %1</translation>
    </message>
    <message>
        <source>Локация: </source>
        <translation>Location: </translation>
    </message>
    <message>
        <source>Оператор: </source>
        <translation>Statement: </translation>
    </message>
    <message>
        <source>Файл квеста изменился. Загрузить новый текст и повторить на нём ходы этой игры?</source>
        <translation>The quest file has changed. Load the new text and make this game&apos;s moves again on it?</translation>
    </message>
    <message>
        <source>Перезагрузить</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Не сейчас</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>Файл квеста изменился с тех пор, как игра сохранена.</source>
        <translation>The quest file has changed since the game was saved.</translation>
    </message>
    <message>
        <source>Продолжить со старым текстом</source>
        <translation>Continue with the old text</translation>
    </message>
    <message>
        <source>Повторить ходы на новом</source>
        <translation>Make the moves again on the new one</translation>
    </message>
    <message>
        <source>Начать заново</source>
        <translation>Start afresh</translation>
    </message>
    <message>
        <source>&amp;Сохранить…</source>
        <translation>&amp;Save…</translation>
    </message>
    <message>
        <source>Открыть со&amp;хранение…</source>
        <translation>Open a sa&amp;ve…</translation>
    </message>
    <message>
        <source>&amp;Автосохранение</source>
        <translation>A&amp;utosave</translation>
    </message>
    <message>
        <source>Со&amp;хранения…</source>
        <translation>Sa&amp;ves…</translation>
    </message>
    <message>
        <source>&amp;Быстрое сохранение</source>
        <translation>&amp;Quick save</translation>
    </message>
    <message>
        <source>Быстрая &amp;загрузка</source>
        <translation>Quick &amp;load</translation>
    </message>
    <message>
        <source>&amp;Отменить ход</source>
        <translation>&amp;Undo move</translation>
    </message>
    <message>
        <source>&amp;Вернуть ход</source>
        <translation>&amp;Redo move</translation>
    </message>
    <message>
        <source>Сохранить игру</source>
        <translation>Save the game</translation>
    </message>
    <message>
        <source>Открыть сохранение</source>
        <translation>Open a save</translation>
    </message>
    <message>
        <source>Сохранения Бересты (*.bsave);;Все файлы (*)</source>
        <translation>Beresta saves (*.bsave);;All files (*)</translation>
    </message>
    <message>
        <source>Сохранения</source>
        <translation>Saves</translation>
    </message>
    <message>
        <source>Сохранения квеста %1:</source>
        <translation>Saves of the quest %1:</translation>
    </message>
    <message>
        <source>&amp;Описание:</source>
        <translation>&amp;Description:</translation>
    </message>
    <message>
        <source>&amp;Сохранить новое</source>
        <translation>&amp;Save anew</translation>
    </message>
    <message>
        <source>&amp;Загрузить</source>
        <translation>&amp;Load</translation>
    </message>
    <message>
        <source>&amp;Изменить описание</source>
        <translation>&amp;Change the description</translation>
    </message>
    <message>
        <source>&amp;Удалить…</source>
        <translation>&amp;Delete…</translation>
    </message>
    <message>
        <source>Удалить сохранение</source>
        <translation>Delete a save</translation>
    </message>
    <message>
        <source>Удалить сохранение «%1»?</source>
        <translation>Delete the save “%1”?</translation>
    </message>
    <message>
        <source>Не удалось записать описание: %1</source>
        <translation>Could not write the description: %1</translation>
    </message>
    <message>
        <source>Быстрое сохранение</source>
        <translation>Quick save</translation>
    </message>
    <message>
        <source>Уведомление</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Щелчок скрывает уведомление</source>
        <translation>A click hides the notice</translation>
    </message>
    <message>
        <source>Сохранить &amp;текст…</source>
        <translation>Save the &amp;text…</translation>
    </message>
    <message>
        <source>Сохранить текст</source>
        <translation>Save the text</translation>
    </message>
    <message>
        <source>Текст (*.txt);;Все файлы (*)</source>
        <translation>Text (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Не удалось сохранить текст в %1: %2</source>
        <translation>Could not save the text to %1: %2</translation>
    </message>
    <message>
        <source>Переменные</source>
        <translation>Variables</translation>
    </message>
    <message>
        <source>Фильтр по имени или значению</source>
        <translation>Filter by name or value</translation>
    </message>
    <message>
        <source>Разрешить изменение значений</source>
        <translation>Allow changing values</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Место</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>Посещения</source>
        <translation>Visits</translation>
    </message>
    <message>
        <source>Предметы</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>строка</source>
        <translation>string</translation>
    </message>
    <message>
        <source>число</source>
        <translation>number</translation>
    </message>
    <message>
        <source>есть</source>
        <translation>held</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>not held</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Береста</source>
        <translation>Beresta</translation>
    </message>
    <message>
        <source>Проигрыватель текстовых квестов. Откройте квест (файл .qst) или выберите один из этих:</source>
        <translation>A player of text quests. Open a quest (a .qst file) or choose one of these:</translation>
    </message>
    <message>
        <source>Открыть квест…</source>
        <translation>Open a quest…</translation>
    </message>
    <message>
        <source>Показать окно квеста</source>
        <translation>Show the quest window</translation>
    </message>
    <message>
        <source>Недавние</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>Примеры</source>
        <translation>Examples</translation>
    </message>
    <message>
        <source>&amp;Язык</source>
        <translation>Lan&amp;guage</translation>
    </message>
    <message>
        <source>Язык окна сменится при следующем запуске.</source>
        <translation>The window&apos;s language changes at the next start.</translation>
    </message>
    <message>
        <source>Начало истории — в классическом виде (Вид → Классический вид)</source>
        <translation>The story&apos;s start is in the classic view (View → Classic view)</translation>
    </message>
    <message>
        <source>Выполнение остановлено</source>
        <translation>The run was stopped</translation>
    </message>
    <message>
        <source>Нет файла %1: он убран из недавних</source>
        <translation>There is no file %1: it is taken off the recent ones</translation>
    </message>
    <message>
        <source>Не удаётся записать настройки в %1</source>
        <translation>Cannot write the settings to %1</translation>
    </message>
    <message>
        <source>Не удаётся создать каталог %1</source>
        <translation>Cannot make the folder %1</translation>
    </message>
</context>
</TS>
