<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Cli</name>
    <message>
        <source>“%1”：写入须为 名称=值，如 do3=on、v12=off、mode=debug</source>
        <translation>&apos;%1&apos;: a write is NAME=VALUE, such as do3=on, v12=off, mode=debug</translation>
    </message>
    <message>
        <source>“%1”：mode 的值须为 run（运行）或 debug（调试）</source>
        <translation>&apos;%1&apos;: the value of mode must be run or debug</translation>
    </message>
    <message>
        <source>“%1”：没有名为 %2 的输出；输出为 do0 到 do11，中间变量为 v1 到 v16，运行状态为 mode</source>
        <translation>&apos;%1&apos;: there is no output named %2; the outputs are do0 to do11, the V bits v1 to v16, the run state mode</translation>
    </message>
    <message>
        <source>“%1”：%2 的值须为 on 或 off（也可写 1 或 0）</source>
        <translation>&apos;%1&apos;: the value of %2 must be on or off (or 1 or 0)</translation>
    </message>
    <message>
        <source>--%1 %2：模块地址须为 1 到 255 的整数</source>
        <translation>--%1 %2: the module&apos;s address must be a whole number from 1 to 255</translation>
    </message>
    <message>
        <source>缺少命令：scan、read、watch、set 或 params</source>
        <translation>missing command: scan, read, watch, set or params</translation>
    </message>
    <message>
        <source>没有“%1”这个命令：命令为 scan、read、watch、set 或 params</source>
        <translation>no command &apos;%1&apos;: the commands are scan, read, watch, set and params</translation>
    </message>
    <message>
        <source>--%1 不适用于 %2 命令</source>
        <translation>--%1 does not apply to the %2 command</translation>
    </message>
    <message>
        <source>--port 不能为空：请给出 COM1 到 COM4、设备名或路径</source>
        <translation>--port cannot be empty: give COM1 to COM4, a device name or a path</translation>
    </message>
    <message>
        <source>--rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400，或 all</source>
        <translation>--rate %1: the rate must be 1200, 2400, 4800, 9600, 19200 or 38400, or all</translation>
    </message>
    <message>
        <source>--rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400</source>
        <translation>--rate %1: the rate must be 1200, 2400, 4800, 9600, 19200 or 38400</translation>
    </message>
    <message>
        <source>--timeout %1：超时须为 10 到 60000 毫秒的整数</source>
        <translation>--timeout %1: the time-out must be a whole number of milliseconds from 10 to 60000</translation>
    </message>
    <message>
        <source>--log 须给出文件名</source>
        <translation>--log needs a file name</translation>
    </message>
    <message>
        <source>--framing %1：帧格式须为 rtu、ascii 或 both</source>
        <translation>--framing %1: the framing must be rtu, ascii or both</translation>
    </message>
    <message>
        <source>--framing %1：帧格式须为 rtu 或 ascii</source>
        <translation>--framing %1: the framing must be rtu or ascii</translation>
    </message>
    <message>
        <source>--from %1 大于 --to %2</source>
        <translation>--from %1 is greater than --to %2</translation>
    </message>
    <message>
        <source>%1 需要 --address（模块地址 1 到 255）</source>
        <translation>%1 needs --address (the module&apos;s address, 1 to 255)</translation>
    </message>
    <message>
        <source>set 至少需要一项写入，如 do3=on、v12=off 或 mode=debug</source>
        <translation>set needs at least one write, such as do3=on, v12=off or mode=debug</translation>
    </message>
    <message>
        <source>多余的参数“%1”</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--new-rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400</source>
        <translation>--new-rate %1: the rate must be 1200, 2400, 4800, 9600, 19200 or 38400</translation>
    </message>
    <message>
        <source>--serial %1：系列号须为 0 到 4294967295 的整数</source>
        <translation>--serial %1: the serial number must be a whole number from 0 to 4294967295</translation>
    </message>
    <message>
        <source>--date %1：不是有效的日期（格式 YYYY-MM-DD）</source>
        <translation>--date %1: not a valid date (format YYYY-MM-DD)</translation>
    </message>
    <message>
        <source>--time %1：不是有效的时间（格式 HH:MM:SS，或 now）</source>
        <translation>--time %1: not a valid time (format HH:MM:SS, or now)</translation>
    </message>
    <message>
        <source>params 没有要修改的参数：请给出 --new-address、--new-rate、--serial、--date 或 --time</source>
        <translation>params has no parameter to change: give --new-address, --new-rate, --serial, --date or --time</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>open the serial port</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>send</translation>
    </message>
    <message>
        <source>模块可能使用另一种帧格式：可加 --framing %1 再试</source>
        <translation>the module may use the other framing: try again with --framing %1</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>serial port</translation>
    </message>
    <message>
        <source>标准输出已关闭，已停止</source>
        <translation>standard output is closed; stopped</translation>
    </message>
    <message>
        <source>异常应答：代码 %1（%2）</source>
        <translation>exception reply: code %1 (%2)</translation>
    </message>
    <message>
        <source>应答功能码 %1 与请求的功能码 %2 不符</source>
        <translation>the reply&apos;s function code %1 is not the request&apos;s %2</translation>
    </message>
    <message>
        <source>应答字节数 缺失，应为 %1</source>
        <translation>the reply&apos;s byte count is missing, %1 expected</translation>
    </message>
    <message>
        <source>应答字节数 %1，应为 %2</source>
        <translation>the reply&apos;s byte count is %1, not %2</translation>
    </message>
    <message numerus="yes">
        <source>应答数据太短：%n 字节</source>
        <translation>
            <numerusform>reply data too short: %n byte</numerusform>
            <numerusform>reply data too short: %n bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>回显与请求不符</source>
        <translation>the echo does not match the request</translation>
    </message>
    <message>
        <source>无应答（超时）</source>
        <translation>no reply (time-out)</translation>
    </message>
    <message numerus="yes">
        <source>应答不完整（超时）：收到 %n 个字符</source>
        <translation>
            <numerusform>incomplete reply (time-out): %n character received</numerusform>
            <numerusform>incomplete reply (time-out): %n characters received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整（超时）：收到 %n 字节</source>
        <translation>
            <numerusform>incomplete reply (time-out): %n byte received</numerusform>
            <numerusform>incomplete reply (time-out): %n bytes received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整（超时）：收到 %n 个字符，应为 %1</source>
        <translation>
            <numerusform>incomplete reply (time-out): %n character received, %1 expected</numerusform>
            <numerusform>incomplete reply (time-out): %n characters received, %1 expected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整（超时）：收到 %n 字节，应为 %1</source>
        <translation>
            <numerusform>incomplete reply (time-out): %n byte received, %1 expected</numerusform>
            <numerusform>incomplete reply (time-out): %n bytes received, %1 expected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 个字符</source>
        <translation>
            <numerusform>incomplete reply: %n character received</numerusform>
            <numerusform>incomplete reply: %n characters received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 字节</source>
        <translation>
            <numerusform>incomplete reply: %n byte received</numerusform>
            <numerusform>incomplete reply: %n bytes received</numerusform>
        </translation>
    </message>
    <message>
        <source>LRC 校验错误</source>
        <translation>LRC check failed</translation>
    </message>
    <message>
        <source>CRC 校验错误</source>
        <translation>CRC check failed</translation>
    </message>
    <message>
        <source>没有对应的请求</source>
        <translation>no request to match</translation>
    </message>
    <message>
        <source>应答不完整</source>
        <translation>incomplete reply</translation>
    </message>
    <message>
        <source>应答来自站号 %1，不是 %2</source>
        <translation>the reply came from station %1, not %2</translation>
    </message>
    <message>
        <source>调试</source>
        <translation>debug</translation>
    </message>
    <message>
        <source>运行</source>
        <translation>run</translation>
    </message>
    <message>
        <source>（序号 %1，无此波特率）</source>
        <translation>(index %1, no such rate)</translation>
    </message>
    <message>
        <source>地址 %1，%2，%3 bit/s</source>
        <translation>Address %1, %2, %3 bit/s</translation>
    </message>
    <message>
        <source>地址 %1，波特率 %2，系列号 %3，制造日期 %4，制造时间 %5，调试状态</source>
        <translation>address %1, rate %2, serial number %3, date of manufacture %4, time of manufacture %5, debug state</translation>
    </message>
    <message>
        <source>地址 %1，波特率 %2，系列号 %3，制造日期 %4，制造时间 %5，运行状态</source>
        <translation>address %1, rate %2, serial number %3, date of manufacture %4, time of manufacture %5, run state</translation>
    </message>
    <message>
        <source>%1，状态字节 0x%2</source>
        <translation>%1, state byte 0x%2</translation>
    </message>
    <message>
        <source>序号 %1</source>
        <translation>index %1</translation>
    </message>
    <message>
        <source>运行状态</source>
        <translation>run state</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>address</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>rate</translation>
    </message>
    <message>
        <source>系列号</source>
        <translation>serial number</translation>
    </message>
    <message>
        <source>制造日期</source>
        <translation>date of manufacture</translation>
    </message>
    <message>
        <source>制造时间</source>
        <translation>time of manufacture</translation>
    </message>
    <message>
        <source>运行状态：%1</source>
        <translation>Run state: %1</translation>
    </message>
    <message>
        <source>系统参数：%1</source>
        <translation>Parameters: %1</translation>
    </message>
    <message>
        <source>产品系列号：%1</source>
        <translation>Product serial: %1</translation>
    </message>
    <message>
        <source>输入 DI1-DI23：          %1</source>
        <translation>Inputs DI1-DI23:         %1</translation>
    </message>
    <message>
        <source>输出 DOout0-DOout11：    %1</source>
        <translation>Outputs DOout0-DOout11:  %1</translation>
    </message>
    <message>
        <source>中间变量 v01-v16：       %1</source>
        <translation>V bits v01-v16:          %1</translation>
    </message>
    <message>
        <source>定时器标志 1-16：        %1</source>
        <translation>Timer flags 1-16:        %1</translation>
    </message>
    <message>
        <source>计数器标志 1-16：        %1</source>
        <translation>Counter flags 1-16:      %1</translation>
    </message>
    <message>
        <source>定时器当前值 1-16：      %1</source>
        <translation>Timer values 1-16:       %1</translation>
    </message>
    <message>
        <source>计数器当前值 1-16：      %1</source>
        <translation>Counter values 1-16:     %1</translation>
    </message>
    <message>
        <source>定时器%1 标志</source>
        <translation>timer %1 flag</translation>
    </message>
    <message>
        <source>计数器%1 标志</source>
        <translation>counter %1 flag</translation>
    </message>
    <message>
        <source>定时器%1 当前值</source>
        <translation>timer %1 value</translation>
    </message>
    <message>
        <source>计数器%1 当前值</source>
        <translation>counter %1 value</translation>
    </message>
    <message>
        <source>读系统参数</source>
        <translation>read the system parameters</translation>
    </message>
    <message>
        <source>读出：%1</source>
        <translation>Read: %1</translation>
    </message>
    <message numerus="yes">
        <source>ASCII，%n 个字符：%1（后接 CR LF）</source>
        <translation>
            <numerusform>ASCII, %n character: %1 (then CR LF)</numerusform>
            <numerusform>ASCII, %n characters: %1 (then CR LF)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>RTU，%n 字节：%1</source>
        <translation>
            <numerusform>RTU, %n byte: %1</numerusform>
            <numerusform>RTU, %n bytes: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>将写入：%1
写入帧（%2）
--dry-run：未发送</source>
        <translation>To write: %1
Write frame (%2)
--dry-run: not sent</translation>
    </message>
    <message>
        <source>写系统参数</source>
        <translation>write system parameters</translation>
    </message>
    <message>
        <source>写入：%1</source>
        <translation>Written: %1</translation>
    </message>
    <message>
        <source>读回系统参数</source>
        <translation>read back the system parameters</translation>
    </message>
    <message>
        <source>读回（%1）：%2</source>
        <translation>Read back (%1): %2</translation>
    </message>
    <message>
        <source>全部参数与写入一致</source>
        <translation>Every parameter is as written</translation>
    </message>
    <message>
        <source>%1（写入 %2，读回 %3）</source>
        <translation>%1 (written %2, read back %3)</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <comment>one more field of a list</comment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>读回的参数与写入不一致：%1</source>
        <translation>The parameters read back differ from the write: %1</translation>
    </message>
    <message>
        <source>读运行状态</source>
        <translation>read the run state</translation>
    </message>
    <message>
        <source>读 DI/DO/V 映像</source>
        <translation>read the DI/DO/V image</translation>
    </message>
    <message>
        <source>读定时器标志</source>
        <translation>read the timer flags</translation>
    </message>
    <message>
        <source>读计数器标志</source>
        <translation>read the counter flags</translation>
    </message>
    <message>
        <source>读定时器当前值</source>
        <translation>read the timer values</translation>
    </message>
    <message>
        <source>读计数器当前值</source>
        <translation>read the counter values</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>scan</translation>
    </message>
    <message>
        <source>找到模块：%1，%2，版本 %3</source>
        <translation>Module found: %1, %2, version %3</translation>
    </message>
    <message>
        <source>%1 置 %2</source>
        <translation>set %1 to %2</translation>
    </message>
    <message numerus="yes">
        <source>其余 %n 项未写入</source>
        <translation>
            <numerusform>the remaining %n write was not made</numerusform>
            <numerusform>the remaining %n writes were not made</numerusform>
        </translation>
    </message>
    <message>
        <source>%1：模块已确认</source>
        <translation>%1: confirmed by the module</translation>
    </message>
    <message>
        <source>开始监视</source>
        <translation>Watching</translation>
    </message>
    <message>
        <source>通讯中断（%1）：%2</source>
        <translation>Link lost (%1): %2</translation>
    </message>
    <message>
        <source>通讯恢复</source>
        <translation>Link restored</translation>
    </message>
    <message>
        <source>--lang %1：语言须为 zh（中文）或 en（英文）</source>
        <translation>--lang %1: the language must be zh (Chinese) or en (English)</translation>
    </message>
</context>
<context>
    <name>CliHelp</name>
    <message>
        <source>Serial port: COM1 to COM4 (the device named by KORVEX88_COM1 .. KORVEX88_COM4, else /dev/ttyS0 .. /dev/ttyS3), a device name such as ttyUSB0, or a path; or a line behind a network serial server: socket://HOST:PORT (the line&apos;s bytes over TCP, at the server&apos;s rate) or rfc2217://HOST:PORT (Telnet, RFC 2217: the tool sets the server&apos;s port). Default COM1.</source>
        <translation>Serial port: COM1 to COM4 (the device named by KORVEX88_COM1 .. KORVEX88_COM4, else /dev/ttyS0 .. /dev/ttyS3), a device name such as ttyUSB0, or a path; or a line behind a network serial server: socket://HOST:PORT (the line&apos;s bytes over TCP, at the server&apos;s rate) or rfc2217://HOST:PORT (Telnet, RFC 2217: the tool sets the server&apos;s port). Default COM1.</translation>
    </message>
    <message>
        <source>Line rate in bit/s: 1200, 2400, 4800, 9600, 19200 or 38400. Default 9600. scan also takes &apos;all&apos;: every rate in turn, 9600 first, then the faster ones, then the slower ones.</source>
        <translation>Line rate in bit/s: 1200, 2400, 4800, 9600, 19200 or 38400. Default 9600. scan also takes &apos;all&apos;: every rate in turn, 9600 first, then the faster ones, then the slower ones.</translation>
    </message>
    <message>
        <source>Reply time-out in milliseconds, 10 to 60000. Default: the rate&apos;s own, as the window sets it for a scan (600 ms at 1200 bit/s, 150 ms at 9600, 100 ms at 38400).</source>
        <translation>Reply time-out in milliseconds, 10 to 60000. Default: the rate&apos;s own, as the window sets it for a scan (600 ms at 1200 bit/s, 150 ms at 9600, 100 ms at 38400).</translation>
    </message>
    <message>
        <source>Language of the text output and the messages, and of the meanings in the --log file: zh (Chinese) or en (English). Default: English where the desktop&apos;s language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) is English, else Chinese. The --json keys and values are the same in both.</source>
        <translation>Language of the text output and the messages, and of the meanings in the --log file: zh (Chinese) or en (English). Default: English where the desktop&apos;s language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) is English, else Chinese. The --json keys and values are the same in both.</translation>
    </message>
    <message>
        <source>Print one JSON object per result line (keys below) instead of text.</source>
        <translation>Print one JSON object per result line (keys below) instead of text.</translation>
    </message>
    <message>
        <source>Append every frame sent and received, and every time-out, to FILE as one JSON object per line (fields t, dir, addr, framing, hex, check, delay_ms, meaning), as korvex88 --log does.</source>
        <translation>Append every frame sent and received, and every time-out, to FILE as one JSON object per line (fields t, dir, addr, framing, hex, check, delay_ms, meaning), as korvex88 --log does.</translation>
    </message>
    <message>
        <source>Station address of the module, 1 to 255 (required).</source>
        <translation>Station address of the module, 1 to 255 (required).</translation>
    </message>
    <message>
        <source>Framing: rtu or ascii (default rtu); for scan rtu, ascii or both (default both: each address in ASCII, then in RTU).</source>
        <translation>Framing: rtu or ascii (default rtu); for scan rtu, ascii or both (default both: each address in ASCII, then in RTU).</translation>
    </message>
    <message>
        <source>scan: the first address to probe, 1 to 255. Default 1.</source>
        <translation>scan: the first address to probe, 1 to 255. Default 1.</translation>
    </message>
    <message>
        <source>scan: the last address to probe, 1 to 255. Default 255.</source>
        <translation>scan: the last address to probe, 1 to 255. Default 255.</translation>
    </message>
    <message>
        <source>params: the station address to give the module, 1 to 255.</source>
        <translation>params: the station address to give the module, 1 to 255.</translation>
    </message>
    <message>
        <source>params: the line rate to give the module (one of the rates of --rate).</source>
        <translation>params: the line rate to give the module (one of the rates of --rate).</translation>
    </message>
    <message>
        <source>params: the serial number to write, 0 to 4294967295.</source>
        <translation>params: the serial number to write, 0 to 4294967295.</translation>
    </message>
    <message>
        <source>params: the manufacture date to write.</source>
        <translation>params: the manufacture date to write.</translation>
    </message>
    <message>
        <source>params: the time stamp to write; &apos;now&apos; takes the clock&apos;s time.</source>
        <translation>params: the time stamp to write; &apos;now&apos; takes the clock&apos;s time.</translation>
    </message>
    <message>
        <source>params: read the block and print the write frame that would go out, and send no write; with no field given, the block as it would be written back unchanged.</source>
        <translation>params: read the block and print the write frame that would go out, and send no write; with no field given, the block as it would be written back unchanged.</translation>
    </message>
    <message>
        <source>  scan    Probes the addresses --from to --to with the identity request, each in ASCII and
          then in RTU framing (or in the one --framing names), at --rate or at every rate,
          and prints each module found as it is found: address, framing, rate, identity
          and version. Progress goes to standard error when that is a terminal.
</source>
        <translation>  scan    Probes the addresses --from to --to with the identity request, each in ASCII and
          then in RTU framing (or in the one --framing names), at --rate or at every rate,
          and prints each module found as it is found: address, framing, rate, identity
          and version. Progress goes to standard error when that is a terminal.
</translation>
    </message>
    <message>
        <source>  read    Reads the module once: run state, parameter block, inputs, outputs, V bits,
          timer and counter flags and values, and prints them.
</source>
        <translation>  read    Reads the module once: run state, parameter block, inputs, outputs, V bits,
          timer and counter flags and values, and prints them.
</translation>
    </message>
    <message>
        <source>  watch   Polls the module every 200 ms as the window does and prints the module once, then
          one timestamped line per change (an input, an output, a V bit, a flag, a value,
          the state, the module falling silent or answering again) until interrupted.
</source>
        <translation>  watch   Polls the module every 200 ms as the window does and prints the module once, then
          one timestamped line per change (an input, an output, a V bit, a flag, a value,
          the state, the module falling silent or answering again) until interrupted.
</translation>
    </message>
    <message>
        <source>  set     Writes outputs, V bits and the run state in the order given, each confirmed by
          the module&apos;s echo: do0..do11=on|off (DOout0..DOout11), v1..v16=on|off (v01..v16),
          mode=run|debug; 1 and 0 stand for on and off. Stops at the first write that is
          not confirmed.
</source>
        <translation>  set     Writes outputs, V bits and the run state in the order given, each confirmed by
          the module&apos;s echo: do0..do11=on|off (DOout0..DOout11), v1..v16=on|off (v01..v16),
          mode=run|debug; 1 and 0 stand for on and off. Stops at the first write that is
          not confirmed.
</translation>
    </message>
    <message>
        <source>  params  Reads the parameter block, changes only the fields given, writes it with its
          block CRC, reads it back at the new address and rate and says whether every
          field holds. --time now writes the clock&apos;s time.
</source>
        <translation>  params  Reads the parameter block, changes only the fields given, writes it with its
          block CRC, reads it back at the new address and rate and says whether every
          field holds. --time now writes the clock&apos;s time.
</translation>
    </message>
    <message>
        <source>The KORVEX88 module tool&apos;s jobs from a shell: finds KORVEX88 digital I/O modules on a serial
line, reads and watches them, switches their outputs, V bits and run state, and writes their
system parameters, with the same frames, checks and parameter block as the korvex88 window.
Results go to standard output (text in the language of --lang, or --json); progress and
errors to standard error. Every value is checked before anything is sent.

Commands:
</source>
        <translation>The KORVEX88 module tool&apos;s jobs from a shell: finds KORVEX88 digital I/O modules on a serial
line, reads and watches them, switches their outputs, V bits and run state, and writes their
system parameters, with the same frames, checks and parameter block as the korvex88 window.
Results go to standard output (text in the language of --lang, or --json); progress and
errors to standard error. Every value is checked before anything is sent.

Commands:
</translation>
    </message>
    <message>
        <source>  scan    one object per module found: address, framing (&quot;rtu&quot; or &quot;ascii&quot;), rate
          (bit/s), identity, version (&quot;1.0&quot;).
</source>
        <translation>  scan    one object per module found: address, framing (&quot;rtu&quot; or &quot;ascii&quot;), rate
          (bit/s), identity, version (&quot;1.0&quot;).
</translation>
    </message>
    <message>
        <source>  read    one object: ok (true), address, framing, rate, state (&quot;run&quot; or &quot;debug&quot;),
          params {address, rate (null when the index names none), rate_index, serial,
          date &quot;YYYY-MM-DD&quot;, time &quot;HH:MM:SS&quot;, product_serial}, inputs (23, DI1 first),
          outputs (12, DOout0 first), v (16, v01 first), timer_flags, counter_flags,
          timer_values, counter_values (16 each, timer 1 / counter 1 first).
</source>
        <translation>  read    one object: ok (true), address, framing, rate, state (&quot;run&quot; or &quot;debug&quot;),
          params {address, rate (null when the index names none), rate_index, serial,
          date &quot;YYYY-MM-DD&quot;, time &quot;HH:MM:SS&quot;, product_serial}, inputs (23, DI1 first),
          outputs (12, DOout0 first), v (16, v01 first), timer_flags, counter_flags,
          timer_values, counter_values (16 each, timer 1 / counter 1 first).
</translation>
    </message>
    <message>
        <source>  watch   first the read object with t (local time, ISO 8601); then per change t, item
          (di1..di23, do0..do11, v1..v16, timer1_flag.., counter1_flag.., timer1_value..,
          counter1_value.., state, link), from, to; link goes &quot;answering&quot; &lt;-&gt; &quot;silent&quot;
          with error and detail.
</source>
        <translation>  watch   first the read object with t (local time, ISO 8601); then per change t, item
          (di1..di23, do0..do11, v1..v16, timer1_flag.., counter1_flag.., timer1_value..,
          counter1_value.., state, link), from, to; link goes &quot;answering&quot; &lt;-&gt; &quot;silent&quot;
          with error and detail.
</translation>
    </message>
    <message>
        <source>  set     one object per write: ok, address, write (&quot;do3&quot;, &quot;v12&quot;, &quot;mode&quot;), value (&quot;on&quot;,
          &quot;off&quot;, &quot;run&quot;, &quot;debug&quot;).
</source>
        <translation>  set     one object per write: ok, address, write (&quot;do3&quot;, &quot;v12&quot;, &quot;mode&quot;), value (&quot;on&quot;,
          &quot;off&quot;, &quot;run&quot;, &quot;debug&quot;).
</translation>
    </message>
    <message>
        <source>  params  one object: ok, address, framing, before, written, read_back (each {state,
          state_byte (the whole state byte, the module&apos;s other bits as read), address,
          rate, rate_index, serial, date, time}), differs (the fields that do not hold),
          new_address, new_rate; with --dry-run: ok, dry_run (true), address, written,
          frame_hex (the bytes on the wire), frame_text (ASCII framing only).
</source>
        <translation>  params  one object: ok, address, framing, before, written, read_back (each {state,
          state_byte (the whole state byte, the module&apos;s other bits as read), address,
          rate, rate_index, serial, date, time}), differs (the fields that do not hold),
          new_address, new_rate; with --dry-run: ok, dry_run (true), address, written,
          frame_hex (the bytes on the wire), frame_text (ASCII framing only).
</translation>
    </message>
    <message>
        <source>JSON output:
  With --json every result line is one JSON object. A request that fails gives an
  object with ok false, error (&quot;no_reply&quot;, &quot;exception&quot;, &quot;bad_check&quot;, &quot;incomplete&quot;,
  &quot;wrong_reply&quot;, &quot;port&quot; or &quot;mismatch&quot;), detail (the reason as the text output says it),
  request, and exception_code for an exception reply.

</source>
        <translation>JSON output:
  With --json every result line is one JSON object. A request that fails gives an
  object with ok false, error (&quot;no_reply&quot;, &quot;exception&quot;, &quot;bad_check&quot;, &quot;incomplete&quot;,
  &quot;wrong_reply&quot;, &quot;port&quot; or &quot;mismatch&quot;), detail (the reason as the text output says it),
  request, and exception_code for an exception reply.

</translation>
    </message>
    <message>
        <source>Exit status:
 0  done
 1  no reply, a failed check, an exception reply, a read-back that differs, or a scan
    that found no module
 2  bad usage: an unknown option or a value out of range; nothing was sent
 3  the serial port could not be opened or failed, or a network serial server could not
    be reached, did not negotiate, or ended the connection
</source>
        <translation>Exit status:
 0  done
 1  no reply, a failed check, an exception reply, a read-back that differs, or a scan
    that found no module
 2  bad usage: an unknown option or a value out of range; nothing was sent
 3  the serial port could not be opened or failed, or a network serial server could not
    be reached, did not negotiate, or ended the connection
</translation>
    </message>
    <message>
        <source>Examples:
  korvex88-cli scan --rate all --from 100 --to 127
          Lists the modules at addresses 100 to 127, at every rate.
  korvex88-cli read --address 5 --json
          Reads module 5 at 9600 bit/s in RTU framing, as one JSON object.
  korvex88-cli set --address 5 do3=on v12=off mode=debug
          Switches DOout3 on and v12 off, then the module to debug.
  korvex88-cli params --address 1 --new-address 101 --new-rate 19200 --time now
          Moves module 1 to address 101 at 19200 bit/s, stamped with the clock&apos;s time.
</source>
        <translation>Examples:
  korvex88-cli scan --rate all --from 100 --to 127
          Lists the modules at addresses 100 to 127, at every rate.
  korvex88-cli read --address 5 --json
          Reads module 5 at 9600 bit/s in RTU framing, as one JSON object.
  korvex88-cli set --address 5 do3=on v12=off mode=debug
          Switches DOout3 on and v12 off, then the module to debug.
  korvex88-cli params --address 1 --new-address 101 --new-rate 19200 --time now
          Moves module 1 to address 101 at 19200 bit/s, stamped with the clock&apos;s time.
</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Options:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>Arguments:</translation>
    </message>
</context>
</TS>
