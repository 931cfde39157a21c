<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ru">
<context>
    <name>Beresta</name>
    <message>
        <source>Выбор</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>Автосохранение не записано: с этого места игра не продолжится. Причина — в журнале.</source>
        <translation>Автосохранение не записано: с этого места игра не продолжится. Причина — в журнале.</translation>
    </message>
    <message>
        <source>Загружает открытый квест</source>
        <translation>Загружает открытый квест</translation>
    </message>
    <message>
        <source>История</source>
        <translation>История</translation>
    </message>
    <message>
        <source>Журнал</source>
        <translation>Журнал</translation>
    </message>
    <message>
        <source>Строки квеста по мере их выполнения</source>
        <translation>Строки квеста по мере их выполнения</translation>
    </message>
    <message>
        <source>Предметы, что есть у игрока</source>
        <translation>Предметы, что есть у игрока</translation>
    </message>
    <message>
        <source>Открыть квест</source>
        <translation>Открыть квест</translation>
    </message>
    <message>
        <source>Квесты (*.qst);;Все файлы (*)</source>
        <translation>Квесты (*.qst);;Все файлы (*)</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Береста %1 — проигрыватель текстовых квестов.

Выбор: щелчок по ссылке, цифры 1–9, Tab и Enter.
Esc останавливает выполнение квеста.

Лицензия MIT. © авторы Бересты.</source>
        <translation>Береста %1 — проигрыватель текстовых квестов.

Выбор: щелчок по ссылке, цифры 1–9, Tab и Enter.
Esc останавливает выполнение квеста.

Лицензия MIT. © авторы Бересты.</translation>
    </message>
    <message>
        <source>Выполнение квеста остановлено. Ctrl+Z отменит ход.</source>
        <translation>Выполнение квеста остановлено. Ctrl+Z отменит ход.</translation>
    </message>
    <message>
        <source>Нет такого файла: %1</source>
        <translation>Нет такого файла: %1</translation>
    </message>
    <message>
        <source>(пусто)</source>
        <translation>(пусто)</translation>
    </message>
    <message>
        <source>(нет)</source>
        <translation>(нет)</translation>
    </message>
    <message>
        <source>Настройки не записаны: они не сохранятся до следующего запуска. Причина — в журнале.</source>
        <translation>Настройки не записаны: они не сохранятся до следующего запуска. Причина — в журнале.</translation>
    </message>
    <message>
        <source>Панель</source>
        <translation>Панель</translation>
    </message>
    <message>
        <source>Режим &amp;чтения</source>
        <translation>Режим &amp;чтения</translation>
    </message>
    <message>
        <source>Классический &amp;вид</source>
        <translation>Классический &amp;вид</translation>
    </message>
    <message>
        <source>&amp;Настройки…</source>
        <translation>&amp;Настройки…</translation>
    </message>
    <message>
        <source>Текст квеста; выборы выделены жирным. Цифры 1–9 или Tab и Enter выбирают.</source>
        <translation>Текст квеста; выборы выделены жирным. Цифры 1–9 или Tab и Enter выбирают.</translation>
    </message>
    <message>
        <source>Выбор %1 из %2: %3</source>
        <translation>Выбор %1 из %2: %3</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Открыть…</source>
        <translation>&amp;Открыть…</translation>
    </message>
    <message>
        <source>&amp;Недавние</source>
        <translation>&amp;Недавние</translation>
    </message>
    <message>
        <source>&amp;Примеры</source>
        <translation>&amp;Примеры</translation>
    </message>
    <message>
        <source>Начать &amp;заново</source>
        <translation>Начать &amp;заново</translation>
    </message>
    <message>
        <source>О&amp;становить</source>
        <translation>О&amp;становить</translation>
    </message>
    <message>
        <source>&amp;Кодировка квестов</source>
        <translation>&amp;Кодировка квестов</translation>
    </message>
    <message>
        <source>&amp;Определять сама</source>
        <translation>&amp;Определять сама</translation>
    </message>
    <message>
        <source>В&amp;ыход</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>&amp;Крупнее</source>
        <translation>&amp;Крупнее</translation>
    </message>
    <message>
        <source>&amp;Мельче</source>
        <translation>&amp;Мельче</translation>
    </message>
    <message>
        <source>&amp;Обычный размер</source>
        <translation>&amp;Обычный размер</translation>
    </message>
    <message>
        <source>&amp;Журнал</source>
        <translation>&amp;Журнал</translation>
    </message>
    <message>
        <source>&amp;Переменные</source>
        <translation>&amp;Переменные</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>&amp;Правка</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>Светлая</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>Сепия</source>
        <translation>Сепия</translation>
    </message>
    <message>
        <source>Тёмная</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>Как в системе</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>&amp;Шрифт текста:</source>
        <translation>&amp;Шрифт текста:</translation>
    </message>
    <message>
        <source> пт</source>
        <translation> пт</translation>
    </message>
    <message>
        <source>&amp;Размер:</source>
        <translation>&amp;Размер:</translation>
    </message>
    <message>
        <source>&amp;Межстрочный интервал:</source>
        <translation>&amp;Межстрочный интервал:</translation>
    </message>
    <message>
        <source> знаков</source>
        <translation> знаков</translation>
    </message>
    <message>
        <source>&amp;Длина строки:</source>
        <translation>&amp;Длина строки:</translation>
    </message>
    <message>
        <source>&amp;Тема:</source>
        <translation>&amp;Тема:</translation>
    </message>
    <message>
        <source>Файл: </source>
        <translation>Файл: </translation>
    </message>
    <message>
        <source>Строка: %1</source>
        <translation>Строка: %1</translation>
    </message>
    <message>
        <source>Локация: </source>
        <translation>Локация: </translation>
    </message>
    <message>
        <source>Оператор: </source>
        <translation>Оператор: </translation>
    </message>
    <message>
        <source>Файл квеста изменился. Загрузить новый текст и повторить на нём ходы этой игры?</source>
        <translation>Файл квеста изменился. Загрузить новый текст и повторить на нём ходы этой игры?</translation>
    </message>
    <message>
        <source>Перезагрузить</source>
        <translation>Перезагрузить</translation>
    </message>
    <message>
        <source>Не сейчас</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>Файл квеста изменился с тех пор, как игра сохранена.</source>
        <translation>Файл квеста изменился с тех пор, как игра сохранена.</translation>
    </message>
    <message>
        <source>Продолжить со старым текстом</source>
        <translation>Продолжить со старым текстом</translation>
    </message>
    <message>
        <source>Повторить ходы на новом</source>
        <translation>Повторить ходы на новом</translation>
    </message>
    <message>
        <source>Начать заново</source>
        <translation>Начать заново</translation>
    </message>
    <message>
        <source>&amp;Сохранить…</source>
        <translation>&amp;Сохранить…</translation>
    </message>
    <message>
        <source>Открыть со&amp;хранение…</source>
        <translation>Открыть со&amp;хранение…</translation>
    </message>
    <message>
        <source>&amp;Автосохранение</source>
        <translation>&amp;Автосохранение</translation>
    </message>
    <message>
        <source>Со&amp;хранения…</source>
        <translation>Со&amp;хранения…</translation>
    </message>
    <message>
        <source>&amp;Быстрое сохранение</source>
        <translation>&amp;Быстрое сохранение</translation>
    </message>
    <message>
        <source>Быстрая &amp;загрузка</source>
        <translation>Быстрая &amp;загрузка</translation>
    </message>
    <message>
        <source>&amp;Отменить ход</source>
        <translation>&amp;Отменить ход</translation>
    </message>
    <message>
        <source>&amp;Вернуть ход</source>
        <translation>&amp;Вернуть ход</translation>
    </message>
    <message>
        <source>Сохранить игру</source>
        <translation>Сохранить игру</translation>
    </message>
    <message>
        <source>Открыть сохранение</source>
        <translation>Открыть сохранение</translation>
    </message>
    <message>
        <source>Сохранения Бересты (*.bsave);;Все файлы (*)</source>
        <translation>Сохранения Бересты (*.bsave);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Сохранения</source>
        <translation>Сохранения</translation>
    </message>
    <message>
        <source>Сохранения квеста %1:</source>
        <translation>Сохранения квеста %1:</translation>
    </message>
    <message>
        <source>&amp;Описание:</source>
        <translation>&amp;Описание:</translation>
    </message>
    <message>
        <source>&amp;Сохранить новое</source>
        <translation>&amp;Сохранить новое</translation>
    </message>
    <message>
        <source>&amp;Загрузить</source>
        <translation>&amp;Загрузить</translation>
    </message>
    <message>
        <source>&amp;Изменить описание</source>
        <translation>&amp;Изменить описание</translation>
    </message>
    <message>
        <source>&amp;Удалить…</source>
        <translation>&amp;Удалить…</translation>
    </message>
    <message>
        <source>Удалить сохранение</source>
        <translation>Удалить сохранение</translation>
    </message>
    <message>
        <source>Удалить сохранение «%1»?</source>
        <translation>Удалить сохранение «%1»?</translation>
    </message>
    <message>
        <source>Не удалось записать описание: %1</source>
        <translation>Не удалось записать описание: %1</translation>
    </message>
    <message>
        <source>Быстрое сохранение</source>
        <translation>Быстрое сохранение</translation>
    </message>
    <message>
        <source>Уведомление</source>
        <translation>Уведомление</translation>
    </message>
    <message>
        <source>Щелчок скрывает уведомление</source>
        <translation>Щелчок скрывает уведомление</translation>
    </message>
    <message>
        <source>Сохранить &amp;текст…</source>
        <translation>Сохранить &amp;текст…</translation>
    </message>
    <message>
        <source>Сохранить текст</source>
        <translation>Сохранить текст</translation>
    </message>
    <message>
        <source>Текст (*.txt);;Все файлы (*)</source>
        <translation>Текст (*.txt);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Не удалось сохранить текст в %1: %2</source>
        <translation>Не удалось сохранить текст в %1: %2</translation>
    </message>
    <message>
        <source>Переменные</source>
        <translation>Переменные</translation>
    </message>
    <message>
        <source>Фильтр по имени или значению</source>
        <translation>Фильтр по имени или значению</translation>
    </message>
    <message>
        <source>Разрешить изменение значений</source>
        <translation>Разрешить изменение значений</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Место</source>
        <translation>Место</translation>
    </message>
    <message>
        <source>Посещения</source>
        <translation>Посещения</translation>
    </message>
    <message>
        <source>Предметы</source>
        <translation>Предметы</translation>
    </message>
    <message>
        <source>строка</source>
        <translation>строка</translation>
    </message>
    <message>
        <source>число</source>
        <translation>число</translation>
    </message>
    <message>
        <source>есть</source>
        <translation>есть</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Начало</translation>
    </message>
    <message>
        <source>Береста</source>
        <translation>Береста</translation>
    </message>
    <message>
        <source>Проигрыватель текстовых квестов. Откройте квест (файл .qst) или выберите один из этих:</source>
        <translation>Проигрыватель текстовых квестов. Откройте квест (файл .qst) или выберите один из этих:</translation>
    </message>
    <message>
        <source>Открыть квест…</source>
        <translation>Открыть квест…</translation>
    </message>
    <message>
        <source>Показать окно квеста</source>
        <translation>Показать окно квеста</translation>
    </message>
    <message>
        <source>Недавние</source>
        <translation>Недавние</translation>
    </message>
    <message>
        <source>Примеры</source>
        <translation>Примеры</translation>
    </message>
    <message>
        <source>&amp;Язык</source>
        <translation>&amp;Язык</translation>
    </message>
    <message>
        <source>Язык окна сменится при следующем запуске.</source>
        <translation>Язык окна сменится при следующем запуске.</translation>
    </message>
    <message>
        <source>Начало истории — в классическом виде (Вид → Классический вид)</source>
        <translation>Начало истории — в классическом виде (Вид → Классический вид)</translation>
    </message>
    <message>
        <source>Выполнение остановлено</source>
        <translation>Выполнение остановлено</translation>
    </message>
    <message>
        <source>Нет файла %1: он убран из недавних</source>
        <translation>Нет файла %1: он убран из недавних</translation>
    </message>
    <message>
        <source>Не удаётся записать настройки в %1</source>
        <translation>Не удаётся записать настройки в %1</translation>
    </message>
    <message>
        <source>Не удаётся создать каталог %1</source>
        <translation>Не удаётся создать каталог %1</translation>
    </message>
</context>
</TS>
