<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ArchiveChart</name>
    <message>
        <source>Ошибка открытия файла %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл %1 не является архивом детектора: его строки не похожи на записи архива.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл записан другим детектором: значения показаны в базовых единицах каналов, пороги взяты из записей архива.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Детектор не подключен: значения показаны в базовых единицах каналов, пороги взяты из записей архива.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл архива %1 пуст: в нём нет ни одной записи.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Включение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выключение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прошивка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройки %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BUMP TEST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Калибровка %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поврежденная запись</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ошибка микросхемы памяти</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ошибка микросхемы измерений</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Детектор: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: отказ сенсора</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>порог 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>порог 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>порог 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TWA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>диапазон</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: тревога (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveChartView</name>
    <message>
        <source>Порог 1</source>
        <translation type="unfinished">Порог 1</translation>
    </message>
    <message>
        <source>Порог 2</source>
        <translation type="unfinished">Порог 2</translation>
    </message>
    <message>
        <source>выключен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>детектор выключен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет значения</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveChartWindow</name>
    <message>
        <source>График архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Колесо мыши — масштаб по времени; рамка левой кнопкой — увеличение; правая кнопка — сдвиг; двойной щелчок — весь архив; щелчок по легенде — показать или скрыть канал.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Весь архив</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить PNG...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить PDF...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished">Ошибка</translation>
    </message>
    <message>
        <source>График архива — %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: записей %2 (измерений %3), с %4 по %5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пропущено строк другой длины (например, обрезанная последняя строка): %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Наведите указатель на график: здесь появятся время, значения каналов и события.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>тревога</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>отказ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>детектор выключен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>вертикальные линии — события архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изображение PNG (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось записать файл %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Документ PDF (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveRecords</name>
    <message>
        <source>Включение;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выключение;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прошивка;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поврежденный лог;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveReport</name>
    <message>
        <source>Отчёт можно сохранить только в файл txt, csv или xlsx</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка открытия файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выполнение процесса...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи отчёта: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Экспорт прерван: в отчёте только часть записей</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x — номер канала;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибки канала:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ax0 - Превышение порог 1;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ax1 - Превышение порог 2;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ax2 - Превышение порог 3;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ax3 - Превышение порог STEL;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ax4 - Превышение порог TWA;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ax5 - Превышение диапазона;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Предупреждения системы:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wx7 - Ошибка при калибровке нуля;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wx8 - Ошибка при калибровке;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wx9 - Необходимость периодической калибровки;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WA1 - Необходимость периодического BUMP TEST;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WA2 - Критично низкий заряд аккумулятора;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибки системы:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ex6 - Сенсор вышел из строя или не подключен;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FA3 - Ошибка микросхемы памяти;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FA4 - Ошибка микросхемы измерений;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WA5 - Ошибка микросхемы BLE;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WA6 - Ошибка GPS;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WA7 - Ошибка GSM;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WA8 - Ошибка LORA;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WA9 - Ошибка LCD;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Серийный номер:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Статус:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Единица измерения:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата последней калибровки:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата последнего BUMP TEST:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порог 1:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порог 2:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порог 3:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Диапазон:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порог TWA:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порог STEL:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал STEL:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал включен;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата/Время:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Лог №:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тип лога:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Статус прибора:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BUMP TEST:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> TWA:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> АЦП 0:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> АЦП нуля:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> АЦП д.:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> АЦП диапазона:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заряд батареи:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Температура:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал калибровки:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал BUMP TEST:;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Измерение;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Да;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отключен;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройка </source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Выполнение процесса компоновки,
осталось %n секунд</source>
        <translation>
            <numerusform>Выполнение процесса компоновки,
осталось %n секунду</numerusform>
            <numerusform>Выполнение процесса компоновки,
осталось %n секунды</numerusform>
            <numerusform>Выполнение процесса компоновки,
осталось %n секунд</numerusform>
        </translation>
    </message>
    <message>
        <source>Отчёт сохранён</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Отчёт сохранён, пропущено повреждённых строк: %n</source>
        <translation>
            <numerusform>Отчёт сохранён, пропущено повреждённых строк: %n</numerusform>
            <numerusform>Отчёт сохранён, пропущено повреждённых строк: %n</numerusform>
            <numerusform>Отчёт сохранён, пропущено повреждённых строк: %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Архив %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveTransfer</name>
    <message>
        <source>Ошибка обмена данными</source>
        <translation type="unfinished">Ошибка обмена данными</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished">Ошибка</translation>
    </message>
    <message>
        <source>Архив этой модели не читается</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка открытия файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выполнение процесса...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл синхронизированного архива поврежден</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Выполнение процесса скачивания,
осталось %n секунд</source>
        <translation>
            <numerusform>Выполнение процесса скачивания,
осталось %n секунду</numerusform>
            <numerusform>Выполнение процесса скачивания,
осталось %n секунды</numerusform>
            <numerusform>Выполнение процесса скачивания,
осталось %n секунд</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Выполнение процесса,
осталось %n секунд</source>
        <translation>
            <numerusform>Выполнение процесса,
осталось %n секунду</numerusform>
            <numerusform>Выполнение процесса,
осталось %n секунды</numerusform>
            <numerusform>Выполнение процесса,
осталось %n секунд</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished">Dialog</translation>
    </message>
    <message>
        <source>Скачивание архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скачать архив</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Синхронизировать архив</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скачать синхронизованый
 архив</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скачать архив только с ошибками</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скачать полный архив для производства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фильтр дата и время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Начало:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dd.MM.yyyy H:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конец:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройки архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вкл/Выкл записи арх.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation type="unfinished">Выкл</translation>
    </message>
    <message>
        <source>Начальный адрес арх:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Текущий адрес арх:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал записи арх:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> min</source>
        <translation type="unfinished"> min</translation>
    </message>
    <message>
        <source>Интервал записи арх
в режиме порогов:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation type="unfinished">Вкл.</translation>
    </message>
    <message>
        <source>Выкл.</source>
        <translation type="unfinished">Выкл.</translation>
    </message>
    <message>
        <source>Архив синхронизирован</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Архив не синхронизирован</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(*.txt);;(*.csv);;(*.xlsx);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ожидайте</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка скачивания</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Успешное скачивание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>За выбранный период записей нет, отчёт не создан</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отчёт не сохранён</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>График</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished">Ошибка</translation>
    </message>
    <message>
        <source>Нет файла архива: сначала скачайте или синхронизируйте архив</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Синхронизация архива отменена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скачивание отменено</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AuthorizationWindow</name>
    <message>
        <source>Авторизация</source>
        <translation>Авторизация</translation>
    </message>
    <message>
        <source>Логин:</source>
        <translation>Логин:</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Авторизоваться</source>
        <translation>Авторизоваться</translation>
    </message>
    <message>
        <source>Чтение заводских параметров</source>
        <translation>Чтение заводских параметров</translation>
    </message>
    <message>
        <source>Введите пароль:</source>
        <translation>Введите пароль:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Вы успешно авторизовались</source>
        <translation>Вы успешно авторизовались</translation>
    </message>
    <message>
        <source>Вы не успешно авторизовались</source>
        <translation>Вы не успешно авторизовались</translation>
    </message>
    <message>
        <source>Нет прав доступа</source>
        <translation>Нет прав доступа</translation>
    </message>
    <message>
        <source>Введите пароль</source>
        <translation>Введите пароль</translation>
    </message>
</context>
<context>
    <name>Calibration</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished">Dialog</translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation type="unfinished">Калибровка</translation>
    </message>
    <message>
        <source>Статусное состояние</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Калибровать ноль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Калибровать диапазон</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BUMP Test start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выключить сигнализацию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Блокировка калибровки
через меню</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Инт. BUMP TEST:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> day</source>
        <translation type="unfinished"> day</translation>
    </message>
    <message>
        <source>Температура прибора:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> °C</source>
        <translation type="unfinished"> °C</translation>
    </message>
    <message>
        <source>Давление:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> мм рт. ст.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подтвердить калибровку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BUMP Test stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подайте нулевой газ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подайте калибровочный газ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подайте газ концетрацией выше пороговой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка обмена данными</source>
        <translation type="unfinished">Ошибка обмена данными</translation>
    </message>
    <message>
        <source>Успешное выполнение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка выполнения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished">Ошибка</translation>
    </message>
    <message>
        <source>Тест не остановлен: ошибка обмена данными</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тест прерван: прибор не выполняет BUMP тест</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Идет передача данных...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Свидетельство...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, партия %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (просрочен)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Баллон с газом</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Срок годности баллона истёк %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Calibration_Channel</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished">Dialog</translation>
    </message>
    <message>
        <source>CO Калибровка Сенсора</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation type="unfinished">Калибровка</translation>
    </message>
    <message>
        <source>Интервал кал.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Кал-ый газ:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Текущая к-ия:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;t&quot; сенсора:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Влажность:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> day</source>
        <translation type="unfinished"> day</translation>
    </message>
    <message>
        <source> °C</source>
        <translation type="unfinished"> °C</translation>
    </message>
    <message>
        <source> %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;t&quot; кал. &quot;0&quot;:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>АЦП &quot;0&quot;:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Те-е АЦП:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>АЦП ч-и:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conc. raw:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Калибровка Сенсора</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порог 1:</source>
        <translation type="unfinished">Порог 1:</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished">Ошибка</translation>
    </message>
    <message>
        <source>Ошибка передачи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выполнено</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Certificate</name>
    <message>
        <source>Свидетельство о проверке срабатывания (BUMP TEST)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Свидетельство о калибровке</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прибор:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заводской номер:</source>
        <translation type="unfinished">Заводской номер:</translation>
    </message>
    <message>
        <source>Версия ПО:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выполнил:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Результат:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>годен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не годен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Следующая дата:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Этап</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Газ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Баллон</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Партия</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>До</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>После</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Результат</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ноль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>чувствительность</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>проверка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>годен до</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подпись:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи файла %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Свидетельство</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>В истории нет калибровки этого прибора</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>В истории нет BUMP теста этого прибора</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>Связь с прибором прервалась: прибор перезапустился или был переподключён. Операция остановлена и не завершена; повторите её.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прибор отказался выполнить запрос (ответ-исключение Modbus).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прибор отказался выполнить запрос (ответ-исключение Modbus, код %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ответ прибора искажён: помехи на линии или плохой контакт в кабеле.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ответ прибора не соответствует запросу.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прибор не отвечает: проверьте кабель и что прибор включён.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConfigFile</name>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished">Ошибка</translation>
    </message>
    <message>
        <source>Ошибка открытия файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка размера файла конфигурации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выполнение процесса...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка формата файла конфигурации</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Выполнение процесса,
осталось %n секунд</source>
        <translation>
            <numerusform>Выполнение процесса,
осталось %n секунду</numerusform>
            <numerusform>Выполнение процесса,
осталось %n секунды</numerusform>
            <numerusform>Выполнение процесса,
осталось %n секунд</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ConfigFileButtons</name>
    <message>
        <source>Файл конфигурации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Connect_com_port</name>
    <message>
        <source>нет прав доступа к %1: добавьте пользователя в группу dialout и войдите в систему заново</source>
        <translation>нет прав доступа к %1: добавьте пользователя в группу dialout и войдите в систему заново</translation>
    </message>
    <message>
        <source>порт %1 не найден</source>
        <translation>порт %1 не найден</translation>
    </message>
    <message>
        <source>Подключение устройства</source>
        <translation>Подключение устройства</translation>
    </message>
    <message>
        <source>COM port</source>
        <translation>COM port</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Rescan</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Addr </source>
        <translation>Addr </translation>
    </message>
    <message>
        <source>IVRA M1 v0.01</source>
        <translation>IVRA M1 v0.01</translation>
    </message>
    <message>
        <source>IVRA M4 v0.01</source>
        <translation>IVRA M4 v0.01</translation>
    </message>
    <message>
        <source>IVRA M4 Plus(4) v0.01</source>
        <translation>IVRA M4 Plus(4) v0.01</translation>
    </message>
    <message>
        <source>IVRA M4 Plus v0.01</source>
        <translation>IVRA M4 Plus v0.01</translation>
    </message>
    <message>
        <source>IVRA M1 v0.02</source>
        <translation>IVRA M1 v0.02</translation>
    </message>
    <message>
        <source>IVRA M4 v0.02</source>
        <translation>IVRA M4 v0.02</translation>
    </message>
    <message>
        <source>IVRA M4 Plus(4) v0.02</source>
        <translation>IVRA M4 Plus(4) v0.02</translation>
    </message>
    <message>
        <source>IVRA M4 Plus v0.02</source>
        <translation>IVRA M4 Plus v0.02</translation>
    </message>
    <message>
        <source>IVRA M5 Plus v0.02</source>
        <translation>IVRA M5 Plus v0.02</translation>
    </message>
    <message>
        <source>Не открывает COM port</source>
        <translation>Не открывает COM port</translation>
    </message>
    <message>
        <source>Подключение</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>COM port устройство не отвечает на запросы</source>
        <translation>COM port устройство не отвечает на запросы</translation>
    </message>
    <message>
        <source>Ошибка обмена данными с прибором</source>
        <translation>Ошибка обмена данными с прибором</translation>
    </message>
    <message>
        <source>Прибор не опознан</source>
        <translation>Прибор не опознан</translation>
    </message>
    <message>
        <source>Offline режим</source>
        <translation>Offline режим</translation>
    </message>
    <message>
        <source>Выберите имя устройства:</source>
        <translation>Выберите имя устройства:</translation>
    </message>
    <message>
        <source>Подключение...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>порт %1 занят другой программой: закройте её и подключитесь снова</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CylindersDialog</name>
    <message>
        <source>Баллоны с поверочным газом</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Газ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Концентрация</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ед. измерения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Партия</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Годен до</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Газ:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Концентрация:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ед. измерения:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Партия:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Годен до:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить изменения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(просрочен)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Укажите газ и концентрацию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Баллон не сохранен: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DetectorListModel</name>
    <message>
        <source>Прибор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заводской номер</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Последняя калибровка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Последний BUMP TEST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Следующая калибровка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Следующий BUMP TEST</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceSettingAllWindow</name>
    <message>
        <source>Настройка параметров</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выбрать файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Считать
конфигурацию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохр
таблицу</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceSettingAllWindow_1</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished">Dialog</translation>
    </message>
    <message>
        <source>Выбрать файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Считать
конфигурацию</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceSetting_1_Window</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Настроечные параметры</source>
        <translation>Настроечные параметры</translation>
    </message>
    <message>
        <source>Концетрация калиб. газа:</source>
        <translation>Концетрация калиб. газа:</translation>
    </message>
    <message>
        <source>Верхнее значение диапазона:</source>
        <translation>Верхнее значение диапазона:</translation>
    </message>
    <message>
        <source>Порог 1</source>
        <translation>Порог 1</translation>
    </message>
    <message>
        <source>Убыв.</source>
        <translation>Убыв.</translation>
    </message>
    <message>
        <source>Порог 2</source>
        <translation>Порог 2</translation>
    </message>
    <message>
        <source>Порог 3</source>
        <translation>Порог 3</translation>
    </message>
    <message>
        <source>Порог TWA:</source>
        <translation>Порог TWA:</translation>
    </message>
    <message>
        <source>Порог STEL:</source>
        <translation>Порог STEL:</translation>
    </message>
    <message>
        <source>Интервал STEL:</source>
        <translation>Интервал STEL:</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Авт. калиб. нуля при вкл.:</source>
        <translation>Авт. калиб. нуля при вкл.:</translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation>Выкл</translation>
    </message>
    <message>
        <source>Дискретность(Отображаемая):</source>
        <translation>Дискретность(Отображаемая):</translation>
    </message>
    <message>
        <source>Ед. измерения(Отображаемая):</source>
        <translation>Ед. измерения(Отображаемая):</translation>
    </message>
    <message>
        <source>Интервал BUMP TEST:</source>
        <translation>Интервал BUMP TEST:</translation>
    </message>
    <message>
        <source> day</source>
        <translation> day</translation>
    </message>
    <message>
        <source>Интервал калибровки:</source>
        <translation>Интервал калибровки:</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Возр.</source>
        <translation>Возр.</translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation>Вкл.</translation>
    </message>
    <message>
        <source>Выкл.</source>
        <translation>Выкл.</translation>
    </message>
</context>
<context>
    <name>DeviceSetting_2_Window</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished">Dialog</translation>
    </message>
    <message>
        <source>Настроечные параметры</source>
        <translation type="unfinished">Настроечные параметры</translation>
    </message>
    <message>
        <source>Название сенсора:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Молекурялная формула:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэф. мг/м^3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>НКПР коэффициент:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Верхнее значение диапазона:</source>
        <translation type="unfinished">Верхнее значение диапазона:</translation>
    </message>
    <message>
        <source>Гистерезис:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дискретность(Отображаемая):</source>
        <translation type="unfinished">Дискретность(Отображаемая):</translation>
    </message>
    <message>
        <source>Ед. измерения(Отображаемая):</source>
        <translation type="unfinished">Ед. измерения(Отображаемая):</translation>
    </message>
    <message>
        <source>Дискретность(Основная):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ед. измерения(Основная):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал BUMP TEST:</source>
        <translation type="unfinished">Интервал BUMP TEST:</translation>
    </message>
    <message>
        <source> day</source>
        <translation type="unfinished"> day</translation>
    </message>
    <message>
        <source>Интервал калибровки:</source>
        <translation type="unfinished">Интервал калибровки:</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation type="unfinished">Параметры</translation>
    </message>
</context>
<context>
    <name>DeviceSetting_3_Window</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished">Dialog</translation>
    </message>
    <message>
        <source>Общие параметры</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Лист 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заводской номер:</source>
        <translation type="unfinished">Заводской номер:</translation>
    </message>
    <message>
        <source>Апаратная версия:</source>
        <translation type="unfinished">Апаратная версия:</translation>
    </message>
    <message>
        <source>Версия прошивки:</source>
        <translation type="unfinished">Версия прошивки:</translation>
    </message>
    <message>
        <source>Дата производства:</source>
        <translation type="unfinished">Дата производства:</translation>
    </message>
    <message>
        <source>dd.MM.yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время(мото часы):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dd.MM.yyyy HH:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC ble</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройка архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вкл/Выкл записи арх.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation type="unfinished">Выкл</translation>
    </message>
    <message>
        <source>Начальный адрес арх:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Текущий адрес арх:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал записи арх:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> min</source>
        <translation type="unfinished"> min</translation>
    </message>
    <message>
        <source>Интервал записи арх
в режиме порогов:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Очистка архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation type="unfinished">Вкл.</translation>
    </message>
    <message>
        <source>Выкл.</source>
        <translation type="unfinished">Выкл.</translation>
    </message>
</context>
<context>
    <name>DeviceSetting_4_Window</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished">Dialog</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation type="unfinished">Параметры</translation>
    </message>
    <message>
        <source>Настройка канала</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Название сенсора:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Формула:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>№</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэф. мг/м^3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>НКПР коэфф:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэф. BLDM:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ед. изм.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дискретность</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Осн.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отобр.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выкл. канал</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройка измерительной схемы 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RLOAD:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RGAIN:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RLPF:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Смещение B:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Смещение Z:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PGA:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Н-ка изм-ой схемы 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Период измерений PID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прогрев PID перед изм-ями:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Измерения PID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Защита ТК сенсора:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выкл.</source>
        <translation type="unfinished">Выкл.</translation>
    </message>
    <message>
        <source>Калиб. ед. изм.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UartBT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UART bautrate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройка коэффициента калибровки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>АЦП нуля:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>АЦП калиб. конц.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Калиб. конц.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэфф. калиб.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Записать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>П1. Убыв.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>П2. Убыв.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>П3. Убыв.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Верх. зн-е д.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Гистерезис:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Мертвая зона:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Мертвая зона 2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Квитирование порогов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Инт. BUMP TEST:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> day</source>
        <translation type="unfinished"> day</translation>
    </message>
    <message>
        <source>Инт. калибровки:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LCD формула:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TWA/STEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порог TWA:</source>
        <translation type="unfinished">Порог TWA:</translation>
    </message>
    <message>
        <source>Порог STEL:</source>
        <translation type="unfinished">Порог STEL:</translation>
    </message>
    <message>
        <source>Инт. STEL:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> min</source>
        <translation type="unfinished"> min</translation>
    </message>
    <message>
        <source>3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ограничения калибровки диапазона:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Авт. калиб. нуля при вкл.:</source>
        <translation type="unfinished">Авт. калиб. нуля при вкл.:</translation>
    </message>
    <message>
        <source>Время прогрева сенсора:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Количество измерений фильтра:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поз. на плате:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Линеаризация</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коррекция диапазона</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Концентрация</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэффициент</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Температура</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Температурная коррекция</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коррекция нуля</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Температурная коррекция нуля</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Одноканальный сенсор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Двуканальный сенсор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Кислород</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Одноканальный сенсор Bias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Кислород 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation type="unfinished">Выкл</translation>
    </message>
    <message>
        <source>Другие газы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ячейка %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Откл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RANGE:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изм-е ед. изм. сенсора:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вкл. канал</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation type="unfinished">Вкл.</translation>
    </message>
    <message>
        <source>П1. Возр.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>П2. Возр.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>П3. Возр.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceSetting_5_Window</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished">Dialog</translation>
    </message>
    <message>
        <source>Доп. парметры</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Блокировка сигнализации
 при калибровки через прибор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Блокировка выкл.прибора
вне док станции</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Блокировка калибровки
 через меню</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Включение ед. изм. на экране</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Включение bluetooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Включение GPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Включение lora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Квитирование на всех каналах</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время работы
 статусного диода</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Период работы
 статусного диода</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max
 заряда батареи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> mV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min
 заряда батареи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 порог низкого
 заряда батареи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 порог низкого
 заряда батареи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тест звука </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройка звука</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Зеленый индикатор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>выкл.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Калибровка температуры</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Впишите текущую температуру
окружающей среды:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Температура:</source>
        <translation type="unfinished">Температура:</translation>
    </message>
    <message>
        <source> C°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройка навигации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тип навигации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type start gps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>вкл.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogJobUi</name>
    <message>
        <source>Пожалуйста подождите</source>
        <translation>Пожалуйста подождите</translation>
    </message>
</context>
<context>
    <name>FirmwareFile</name>
    <message>
        <source>Ошибка открытия файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл прошивки пустой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл прошивки не исправен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл прошивки больше, чем свободной памяти контроллера</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл прошивки предназначен для другой модели: прибор %1, файл для %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareTransfer</name>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished">Ошибка</translation>
    </message>
    <message>
        <source>Критическая ошибка, повторите обновление прошивки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка обмена данными</source>
        <translation type="unfinished">Ошибка обмена данными</translation>
    </message>
    <message>
        <source>Выполнение процесса...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обновление прошивки не выполнено: передача прервана на %1 %.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прибор может ожидать прошивку в загрузчике. Повторить обновление безопасно.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прибор не подтвердил завершение обновления (ответ на последнюю команду не получен). Если прибор не перезапустится с новой прошивкой, повторите обновление.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Выполнение процесса,
осталось %n секунд</source>
        <translation>
            <numerusform>Выполнение процесса,
осталось %n секунду</numerusform>
            <numerusform>Выполнение процесса,
осталось %n секунды</numerusform>
            <numerusform>Выполнение процесса,
осталось %n секунд</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistoryExport</name>
    <message>
        <source>Конфигурация перед записью</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конфигурация при подключении</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Калибровка нуля</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Калибровка чувствительности</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation type="unfinished">Калибровка</translation>
    </message>
    <message>
        <source>BUMP TEST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Чтение архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заводской номер</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Событие</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Газ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Баллон</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ед. измерения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>До</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>После</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Результат</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Партия баллона</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Записей архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пользователь</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Компьютер</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>годен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не годен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка открытия файла %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи файла %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>История</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistorySettingsDialog</name>
    <message>
        <source>Настройки истории</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл на этом компьютере (SQLite)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Общий сервер PostgreSQL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сервер:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>База данных:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пользователь:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сервисный центр:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пароль не хранится в настройках программы: его берет файл паролей PostgreSQL (~/.pgpass).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>История обслуживания</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поиск:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>заводской номер или код модели</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Экспорт CSV...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Экспорт xlsx...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Баллоны...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройки...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Журнал</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Событие</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Газ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Баллон</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>До</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>После</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Результат</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пользователь</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Компьютер</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Свидетельство PDF...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конфигурации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повод</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сравнить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Восстановить в прибор...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Было</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Чувствительность</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата калибровки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Газ в баллоне</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>От первой калибровки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>История недоступна: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Приборов: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n записей</source>
        <translation>
            <numerusform>%n запись</numerusform>
            <numerusform>%n записи</numerusform>
            <numerusform>%n записей</numerusform>
        </translation>
    </message>
    <message>
        <source>годен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не годен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>перед записью</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>при подключении</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>менее половины: заменить сенсор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выберите калибровку или BUMP TEST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Свидетельство</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Свидетельство сохранено в файл %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Экспорт истории</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel (*.xlsx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи файла %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конфигурация не читается: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конфигурации совпадают</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Восстановление конфигурации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Записать в подключенный прибор конфигурацию от %1?
Текущие настройки прибора будут заменены.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи файла</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Основной экран</source>
        <translation>Основной экран</translation>
    </message>
    <message>
        <source>Информация об устройстве</source>
        <translation>Информация об устройстве</translation>
    </message>
    <message>
        <source>Сенсоры</source>
        <translation>Сенсоры</translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>Обслуживание</source>
        <translation>Обслуживание</translation>
    </message>
    <message>
        <source>Архив</source>
        <translation>Архив</translation>
    </message>
    <message>
        <source>Обновление версии ПО
устройства</source>
        <translation>Обновление версии ПО
устройства</translation>
    </message>
    <message>
        <source>Чтение заводских
настроек</source>
        <translation>Чтение заводских
настроек</translation>
    </message>
    <message>
        <source>Сохранить параметры</source>
        <translation>Сохранить параметры</translation>
    </message>
    <message>
        <source>Считать параметры</source>
        <translation>Считать параметры</translation>
    </message>
    <message>
        <source>Авто</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Загрузить конфигурацию
в прибор</source>
        <translation>Загрузить конфигурацию
в прибор</translation>
    </message>
    <message>
        <source>Сохранить конфигурацию
на ПК</source>
        <translation>Сохранить конфигурацию
на ПК</translation>
    </message>
    <message>
        <source>Установка модуля Ble
в режим прошивки</source>
        <translation>Установка модуля Ble
в режим прошивки</translation>
    </message>
    <message>
        <source>Выключить прибор</source>
        <translation>Выключить прибор</translation>
    </message>
    <message>
        <source>Сохранение заводских
настроек</source>
        <translation>Сохранение заводских
настроек</translation>
    </message>
    <message>
        <source>Язык приложения</source>
        <translation>Язык приложения</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Английский</source>
        <translation>Английский</translation>
    </message>
    <message>
        <source>Язык на приборе</source>
        <translation>Язык на приборе</translation>
    </message>
    <message>
        <source>Уровень д-а</source>
        <translation>Уровень д-а</translation>
    </message>
    <message>
        <source>По-ль.</source>
        <translation>По-ль.</translation>
    </message>
    <message>
        <source>Се-ый.</source>
        <translation>Се-ый.</translation>
    </message>
    <message>
        <source>Пр-во.</source>
        <translation>Пр-во.</translation>
    </message>
    <message>
        <source>Тип девайса</source>
        <translation>Тип девайса</translation>
    </message>
    <message>
        <source>&amp;M1</source>
        <translation>&amp;M1</translation>
    </message>
    <message>
        <source>M&amp;4</source>
        <translation>M&amp;4</translation>
    </message>
    <message>
        <source>M4&amp;P</source>
        <translation>M4&amp;P</translation>
    </message>
    <message>
        <source>M&amp;5P</source>
        <translation>M&amp;5P</translation>
    </message>
    <message>
        <source>&amp;Bl</source>
        <translation>&amp;Bl</translation>
    </message>
    <message>
        <source>Modbus address </source>
        <translation>Modbus address </translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Меню</source>
        <translation>Меню</translation>
    </message>
    <message>
        <source>Подключиться к устройству</source>
        <translation>Подключиться к устройству</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Помощь</translation>
    </message>
    <message>
        <source> , устройство Ivra M1</source>
        <translation> , устройство Ivra M1</translation>
    </message>
    <message>
        <source>Успешное подключение Ivra M1</source>
        <translation>Успешное подключение Ivra M1</translation>
    </message>
    <message>
        <source> , устройство Ivra M4</source>
        <translation> , устройство Ivra M4</translation>
    </message>
    <message>
        <source>Успешное подключение Ivra M4</source>
        <translation>Успешное подключение Ivra M4</translation>
    </message>
    <message>
        <source> , устройство Ivra M4Plus</source>
        <translation> , устройство Ivra M4Plus</translation>
    </message>
    <message>
        <source>Успешное подключение Ivra M4Plus</source>
        <translation>Успешное подключение Ivra M4Plus</translation>
    </message>
    <message>
        <source> , устройство Bootloader</source>
        <translation> , устройство Bootloader</translation>
    </message>
    <message>
        <source>Успешное подключение Bootloader</source>
        <translation>Успешное подключение Bootloader</translation>
    </message>
    <message>
        <source>Ivra Configuration v</source>
        <translation>Ivra Configuration v</translation>
    </message>
    <message>
        <source>Ошибка обмена данными</source>
        <translation>Ошибка обмена данными</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Успешная передача данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Идет передача данных...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подключение...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл конфигурации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Руководство пользователя не найдено: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет программы для просмотра руководства пользователя (PDF): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Общие параметры</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Общие параметры_1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл прошивки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(*.hex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обновление версии ПО</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Загрузить в устройство?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Контроллер успешно прошит</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Контроллер прошивается, подождите несколько минут</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>График архива...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>График архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файлы архива (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прибор не подключен: параметры сохранены только в программе</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройки программы не сохранены в файл %1:
%2
В файле остались прежние настройки.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прибор не подключен: показаны параметры, хранящиеся в программе</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обновление ПО не выполнено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конфигурация не загружена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Восстановление заводских настроек</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Восстановить заводские настройки прибора?
Текущие настройки прибора будут потеряны: их заменят заводские.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранение заводских настроек</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить текущие параметры как заводские настройки прибора?
Прежняя заводская копия настроек будет перезаписана, вернуть её будет нельзя.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выключение прибора</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выключить прибор?
Прибор перестанет измерять газ, связь с ним прервётся.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> — автономный режим: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Автономный режим: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Автономный режим</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Завершить автономную работу с образом %1?
Изменения образа, не сохранённые в файл конфигурации, будут потеряны.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модуль BLE переведён в режим прошивки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конфигурация сохранена в файл %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>История обслуживания...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>История обслуживания снова доступна: записи из очереди сохранены</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>История недоступна: записи сохраняются в очереди (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>История обслуживания не ведётся: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MeasureWindow</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Идентификация детектора</source>
        <translation>Идентификация детектора</translation>
    </message>
    <message>
        <source>Заводской номер:</source>
        <translation>Заводской номер:</translation>
    </message>
    <message>
        <source>Версия прошивки:</source>
        <translation>Версия прошивки:</translation>
    </message>
    <message>
        <source>Апаратная версия:</source>
        <translation>Апаратная версия:</translation>
    </message>
    <message>
        <source>Параметры устройства</source>
        <translation>Параметры устройства</translation>
    </message>
    <message>
        <source>Текущее время:</source>
        <translation>Текущее время:</translation>
    </message>
    <message>
        <source>Дата производства:</source>
        <translation>Дата производства:</translation>
    </message>
    <message>
        <source>Напряжение батареи:</source>
        <translation>Напряжение батареи:</translation>
    </message>
    <message>
        <source> V</source>
        <translation> V</translation>
    </message>
    <message>
        <source>Температура:</source>
        <translation>Температура:</translation>
    </message>
    <message>
        <source> °C</source>
        <translation> °C</translation>
    </message>
    <message>
        <source>Текущая концентрация</source>
        <translation>Текущая концентрация</translation>
    </message>
    <message>
        <source>Дата последней калибровки</source>
        <translation>Дата последней калибровки</translation>
    </message>
    <message>
        <source>Текущее состояние:</source>
        <translation>Текущее состояние:</translation>
    </message>
    <message>
        <source> Заряд батареи:</source>
        <translation> Заряд батареи:</translation>
    </message>
    <message>
        <source>превышен порог %1</source>
        <translation>превышен порог %1</translation>
    </message>
    <message>
        <source>превышен порог STEL</source>
        <translation>превышен порог STEL</translation>
    </message>
    <message>
        <source>превышен порог TWA</source>
        <translation>превышен порог TWA</translation>
    </message>
    <message>
        <source>превышен диапазон измерения</source>
        <translation>превышен диапазон измерения</translation>
    </message>
    <message>
        <source>отказ сенсора или сенсор не подключен</source>
        <translation>отказ сенсора или сенсор не подключен</translation>
    </message>
    <message>
        <source>ошибка калибровки нуля</source>
        <translation>ошибка калибровки нуля</translation>
    </message>
    <message>
        <source>ошибка калибровки</source>
        <translation>ошибка калибровки</translation>
    </message>
    <message>
        <source>требуется периодическая калибровка</source>
        <translation>требуется периодическая калибровка</translation>
    </message>
    <message>
        <source>Канал %1: %2</source>
        <translation>Канал %1: %2</translation>
    </message>
    <message>
        <source>Прибор: предупреждение (бит 0 состояния прибора)</source>
        <translation>Прибор: предупреждение (бит 0 состояния прибора)</translation>
    </message>
    <message>
        <source>Прибор: требуется периодический BUMP TEST</source>
        <translation>Прибор: требуется периодический BUMP TEST</translation>
    </message>
    <message>
        <source>Прибор: критически низкий заряд батареи</source>
        <translation>Прибор: критически низкий заряд батареи</translation>
    </message>
    <message>
        <source>Прибор: неисправность микросхемы памяти</source>
        <translation>Прибор: неисправность микросхемы памяти</translation>
    </message>
    <message>
        <source>Прибор: неисправность микросхемы измерения</source>
        <translation>Прибор: неисправность микросхемы измерения</translation>
    </message>
    <message>
        <source>Прибор: неисправность модуля BLE</source>
        <translation>Прибор: неисправность модуля BLE</translation>
    </message>
    <message>
        <source>Прибор: неисправность модуля GPS</source>
        <translation>Прибор: неисправность модуля GPS</translation>
    </message>
    <message>
        <source>Прибор: неисправность модуля GSM</source>
        <translation>Прибор: неисправность модуля GSM</translation>
    </message>
    <message>
        <source>Прибор: неисправность модуля LoRa</source>
        <translation>Прибор: неисправность модуля LoRa</translation>
    </message>
    <message>
        <source>Прибор: неисправность дисплея</source>
        <translation>Прибор: неисправность дисплея</translation>
    </message>
    <message>
        <source>Канал %1: слово состояния цифрового сенсора %2: 0x%3</source>
        <translation>Канал %1: слово состояния цифрового сенсора %2: 0x%3</translation>
    </message>
    <message>
        <source>ошибка АЦП</source>
        <translation>ошибка АЦП</translation>
    </message>
    <message>
        <source>ошибка цифрового потенциометра</source>
        <translation>ошибка цифрового потенциометра</translation>
    </message>
    <message>
        <source>ошибка ЦАП</source>
        <translation>ошибка ЦАП</translation>
    </message>
    <message>
        <source>зафиксирован удар</source>
        <translation>зафиксирован удар</translation>
    </message>
    <message>
        <source>Канал %1: производственная диагностика: %2</source>
        <translation>Канал %1: производственная диагностика: %2</translation>
    </message>
</context>
<context>
    <name>MeasureWindowConcentration</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Канал C2O4</source>
        <translation>Канал C2O4</translation>
    </message>
    <message>
        <source>Канал </source>
        <translation>Канал </translation>
    </message>
    <message>
        <source>Err</source>
        <translation>Err</translation>
    </message>
</context>
<context>
    <name>MeasureWindowDateLastCalib</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Канал C2O4</source>
        <translation>Канал C2O4</translation>
    </message>
    <message>
        <source>Канал </source>
        <translation>Канал </translation>
    </message>
</context>
<context>
    <name>PageCommands</name>
    <message>
        <source>Идет передача данных...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Успешная передача данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка обмена данными</source>
        <translation type="unfinished">Ошибка обмена данными</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished">Ошибка</translation>
    </message>
    <message>
        <source>Прибор не подключен: ничего не передано</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Reference</name>
    <message>
        <source>Справка</source>
        <translation type="unfinished">Справка</translation>
    </message>
    <message>
        <source>Версия программы:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Название программы:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата обновления:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServiceHistory</name>
    <message>
        <source>История обслуживания</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пароль пользователя %1 сервера %2:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShownRange</name>
    <message>
        <source>В приборе: %1 (вне диапазона %2…%3)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SnapshotImage</name>
    <message>
        <source>Файл конфигурации не подходит к модели прибора</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка открытия файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал включен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>да</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Имя сенсора</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Формула газа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ед. измерения(Отображаемая)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ед. измерения(Базовая)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дискретность(Отображаемая)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порог 1</source>
        <translation type="unfinished">Порог 1</translation>
    </message>
    <message>
        <source>Порог 2</source>
        <translation type="unfinished">Порог 2</translation>
    </message>
    <message>
        <source>Порог 3</source>
        <translation type="unfinished">Порог 3</translation>
    </message>
    <message>
        <source>Верхнее значение диапазона</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Гистерезис</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порог TWA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Порог STEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал STEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Концетрация калиб. газа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал калибровки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 дн.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал BUMP TEST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал записи архива</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 мин, при превышении порога %2 с</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал %1: Порог %2 убыв.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrendChartView</name>
    <message>
        <source>%1 мин</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrendSparkline</name>
    <message>
        <source>Последние %1 мин: от %2 до %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Последние %1 мин: нет показаний</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
